#include "barcode/ValueRules.h"

#include "barcode/Ean13.h"

#include <array>

bool IsValueDigit(char c)
{
    return c >= '0' && c <= '9';
}

ValueCheck CheckValueText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!IsValueDigit(text[i]))
            return {ValueFault::NotDigits, i, 0};
    if (text.size() < ValueDataDigits)
        return {ValueFault::NotDigits, text.size(), 0};
    if (text.size() > ValueDataDigits + 1)
        return {ValueFault::NotDigits, ValueDataDigits + 1, 0};

    std::array<int, ValueDataDigits> digits{};
    for (std::size_t i = 0; i < ValueDataDigits; ++i)
        digits[i] = text[i] - '0';
    const char check = static_cast<char>('0' + ComputeEan13CheckDigit(digits));
    if (text.size() == ValueDataDigits + 1 && text[ValueDataDigits] != check)
        return {ValueFault::WrongCheckDigit, ValueDataDigits, check};
    return {ValueFault::None, text.size(), check};
}

std::string DescribeValueFault(const ValueCheck& check, std::string_view subject, std::string_view text,
                               std::string_view quoted)
{
    std::string message(subject);
    switch (check.Fault) {
    case ValueFault::None:
        return {};
    case ValueFault::NotDigits:
        message += " takes 12 digits, or 13 whose last is the check digit, not ";
        message += quoted;
        return message;
    case ValueFault::WrongCheckDigit:
        // Only digits reach here, so the text is shown as it is.
        message += ' ';
        message += text;
        message += " has the wrong check digit ";
        message += text[ValueDataDigits];
        message += "; the right one is ";
        message += check.CheckDigit;
        message += " (";
        message += text.substr(0, ValueDataDigits);
        message += check.CheckDigit;
        message += ')';
        return message;
    }
    return message;
}
