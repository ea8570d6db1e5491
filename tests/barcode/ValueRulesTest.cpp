#include "barcode/ValueRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RuleCase {
    std::string Text;
    ValueFault Fault;
    std::size_t Position;
    char CheckDigit;
};

// Where a value goes wrong: the first byte that is no digit wins over the
// length, and a check digit is named wherever 12 data digits lead.
const RuleCase RuleCases[] = {
    {"012345678901", ValueFault::None, 12, '2'},
    {"0123456789012", ValueFault::None, 13, '2'},
    {"5901234123457", ValueFault::None, 13, '7'},
    {"0123456789013", ValueFault::WrongCheckDigit, 12, '2'},
    {"", ValueFault::NotDigits, 0, 0},
    {"01234567890", ValueFault::NotDigits, 11, 0},
    {"01234567890123", ValueFault::NotDigits, 13, 0},
    {"01234a678901", ValueFault::NotDigits, 5, 0},
    {"0123456789a", ValueFault::NotDigits, 10, 0},          // short as well: the byte comes first
    {"012345678901x", ValueFault::NotDigits, 12, 0},        // a 13th byte must be the check digit
    {"/12345678901", ValueFault::NotDigits, 0, 0},          // the bytes either side of 0 to 9
    {"01234567890:", ValueFault::NotDigits, 11, 0},
    {std::string("0123\0" "5678901", 12), ValueFault::NotDigits, 4, 0},
    {"0123456789\xd9\xa1", ValueFault::NotDigits, 10, 0},   // an Arabic-Indic digit is no digit here
    {" 012345678901", ValueFault::NotDigits, 0, 0},
};

TEST(CheckValueText, FindsTheFirstFaultAndTheCheckDigit)
{
    for (const auto& c : RuleCases) {
        SCOPED_TRACE(c.Text);
        const ValueCheck check = CheckValueText(c.Text);
        EXPECT_EQ(check.Fault, c.Fault);
        EXPECT_EQ(check.Position, c.Position);
        EXPECT_EQ(check.CheckDigit, c.CheckDigit);
    }
}

TEST(DescribeValueFault, WordsEachFaultAfterItsSubject)
{
    EXPECT_EQ(DescribeValueFault(CheckValueText("12a"), "--value", "12a", "\"12a\""),
              "--value takes 12 digits, or 13 whose last is the check digit, not \"12a\"");
    EXPECT_EQ(DescribeValueFault(CheckValueText("0123456789013"), "value", "0123456789013", "ignored"),
              "value 0123456789013 has the wrong check digit 3; the right one is 2 (0123456789012)");
    EXPECT_EQ(DescribeValueFault(CheckValueText("012345678901"), "--value", "012345678901", ""), "");
}

} // namespace
