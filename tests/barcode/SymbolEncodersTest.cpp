#include "barcode/EncodeSymbol.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The plan's modules from the first bar to the last, dark as '1'.
std::string PlanModuleString(const SymbolPlan& plan)
{
    std::string text;
    for (std::size_t i = 0; i < plan.ModuleCount; ++i)
        text += IsBar(plan.Modules[i]) ? '1' : '0';
    return text;
}

// What zint draws for the same symbol, from its hexadecimal dump: a nibble
// per four modules, the last one padded with light modules. The padding is
// cut at `modules`, and must be light, so a symbol one module shorter or
// longer than zint's cannot pass.
std::string ZintModuleString(const std::string& arguments, std::size_t modules)
{
    std::string output;
    const int status = RunCommand("zint --dump " + arguments + " 2>&1", &output);
    EXPECT_EQ(status, 0) << "zint " << arguments << ": " << output;
    std::string bits;
    for (char c : output) {
        int nibble = -1;
        if (c >= '0' && c <= '9')
            nibble = c - '0';
        else if (c >= 'A' && c <= 'F')
            nibble = c - 'A' + 10;
        if (nibble < 0)
            continue;
        for (int bit = 3; bit >= 0; --bit)
            bits += ((nibble >> bit) & 1) != 0 ? '1' : '0';
    }
    EXPECT_EQ(bits.size(), (modules + 3) / 4 * 4) << "zint " << arguments << ": " << output;
    if (bits.size() < modules)
        return bits;
    EXPECT_EQ(bits.find('1', modules), std::string::npos) << "zint " << arguments << ": " << output;
    return bits.substr(0, modules);
}

struct PlanCase {
    Symbology Kind;
    const char* Value;
    const char* AddOn;
    std::int32_t Gap;
    const char* Number;     // as a reader returns it
    const char* ReadAddOn;
    std::size_t Modules;    // bars, gap and add-on
    const char* Zint;       // zint's arguments for the same symbol
};

// Published numbers of each symbology, and symbols of each form of input.
const PlanCase PlanCases[] = {
    // EAN-8: GS1's example, and the check digit given or computed.
    {Symbology::Ean8, "9638507", "", 0, "96385074", "", 67, "-b 13 -d 9638507"},
    {Symbology::Ean8, "96385074", "", 0, "96385074", "", 67, "-b 13 -d 9638507"},
    {Symbology::Ean8, "55123457", "", 0, "55123457", "", 67, "-b 13 -d 5512345"},
    // UPC-A: GS1 US's example number, and one with the check digit computed.
    {Symbology::UpcA, "036000291452", "", 0, "036000291452", "", 95, "-b 34 -d 03600029145"},
    {Symbology::UpcA, "01234567890", "", 0, "012345678905", "", 95, "-b 34 -d 01234567890"},
    {Symbology::UpcA, "614141000036", "", 0, "614141000036", "", 95, "-b 34 -d 61414100003"},
    // UPC-E: GS1's example in its three input lengths, number system 1, and
    // a UPC-A of each kind of zero suppression (the last digit 0 to 2, 3, 4,
    // 5 to 9) shortened to its UPC-E.
    {Symbology::UpcE, "01234565", "", 0, "01234565", "", 51, "-b 37 -d 0123456"},
    {Symbology::UpcE, "0123456", "", 0, "01234565", "", 51, "-b 37 -d 0123456"},
    {Symbology::UpcE, "123456", "", 0, "01234565", "", 51, "-b 37 -d 0123456"},
    {Symbology::UpcE, "654321", "", 0, "06543217", "", 51, "-b 37 -d 0654321"},
    {Symbology::UpcE, "1234567", "", 0, "12345670", "", 51, "-b 37 -d 1234567"},
    {Symbology::UpcE, "042100005264", "", 0, "04252614", "", 51, "-b 37 -d 0425261"},
    {Symbology::UpcE, "01200000345", "", 0, "01234505", "", 51, "-b 37 -d 0123450"},
    {Symbology::UpcE, "01230000045", "", 0, "01234531", "", 51, "-b 37 -d 0123453"},
    {Symbology::UpcE, "01234000005", "", 0, "01234543", "", 51, "-b 37 -d 0123454"},
    {Symbology::UpcE, "012345000072", "", 0, "01234572", "", 51, "-b 37 -d 0123457"},
    {Symbology::UpcE, "11234000005", "", 0, "11234540", "", 51, "-b 37 -d 1123454"},
};

TEST(EncodeSymbol, PublishedNumbersAgreeWithZintModuleForModule)
{
    for (const PlanCase& c : PlanCases) {
        SCOPED_TRACE(std::string(SymbologyOptionName(c.Kind)) + " " + c.Value + " addon " + c.AddOn);
        SymbolRequest request;
        request.Kind = c.Kind;
        request.Value = c.Value;
        request.AddOn = c.AddOn;
        request.AddOnGapModules = c.Gap;
        SymbolPlan plan;
        SymbolRefusal refusal;
        ASSERT_TRUE(EncodeSymbol(request, &plan, &refusal)) << refusal.Position << ": " << refusal.Reason;
        EXPECT_EQ(plan.Kind, c.Kind);
        EXPECT_EQ(plan.Number, c.Number);
        EXPECT_EQ(plan.AddOn, c.ReadAddOn);
        ASSERT_EQ(plan.ModuleCount, c.Modules);
        EXPECT_EQ(PlanModuleString(plan), ZintModuleString(c.Zint, c.Modules));
    }
}

struct RefusalCase {
    Symbology Kind;
    const char* Value;
    const char* AddOn;
    std::int32_t Gap;
    std::size_t Position;
    bool InAddOn;
    const char* Reason;
};

// Input that no symbol stands for, refused where it goes wrong: a stray
// byte is never taken for a digit, nor a wrong check digit corrected.
const RefusalCase RefusalCases[] = {
    {Symbology::Ean13, "400638133393x", "", 0, 12, false, "takes 12 digits, or 13 whose last is the check digit"},
    {Symbology::Ean13, "4006381333932", "", 0, 12, false, "has the wrong check digit 2; the right one is 1"},
    {Symbology::Ean8, "963850", "", 0, 6, false, "takes 7 digits, or 8 whose last is the check digit"},
    {Symbology::Ean8, "963850745", "", 0, 8, false, "takes 7 digits, or 8 whose last is the check digit"},
    {Symbology::Ean8, "96385\xb9" "74", "", 0, 5, false, "takes 7 digits, or 8 whose last is the check digit"},
    {Symbology::Ean8, "96385073", "", 0, 7, false, "has the wrong check digit 3; the right one is 4"},
    {Symbology::Ean8, "9638507 ", "", 0, 7, false, "takes 7 digits, or 8 whose last is the check digit"},
    {Symbology::UpcA, "03600029145 ", "", 0, 11, false, "takes 11 digits, or 12 whose last is the check digit"},
    {Symbology::UpcA, "0360002914", "", 0, 10, false, "takes 11 digits, or 12 whose last is the check digit"},
    {Symbology::UpcA, "036000291459", "", 0, 11, false, "has the wrong check digit 9; the right one is 2"},
    {Symbology::UpcA, "", "", 0, 0, false, "takes 11 digits, or 12 whose last is the check digit"},
    {Symbology::UpcE, "12345", "", 0, 5, false,
     "takes 6, 7 or 8 digits, or the 11 or 12 digits of the UPC-A it is short for"},
    {Symbology::UpcE, "0123456789", "", 0, 8, false,
     "takes 6, 7 or 8 digits, or the 11 or 12 digits of the UPC-A it is short for"},
    {Symbology::UpcE, "0123456500000", "", 0, 12, false,
     "takes 6, 7 or 8 digits, or the 11 or 12 digits of the UPC-A it is short for"},
    {Symbology::UpcE, "012345-6", "", 0, 6, false,
     "takes 6, 7 or 8 digits, or the 11 or 12 digits of the UPC-A it is short for"},
    {Symbology::UpcE, "01234564", "", 0, 7, false, "has the wrong check digit 4; the right one is 5"},
    {Symbology::UpcE, "012345000064", "", 0, 11, false, "has the wrong check digit 4; the right one is 5"},
    {Symbology::UpcE, "2123456", "", 0, 0, false, "cannot be written as a UPC-E: its number system is 2, and a UPC-E's is 0 or 1"},
    {Symbology::UpcE, "036000291452", "", 0, 1, false,
     "cannot be written as a UPC-E: a UPC-A shortens only where its manufacturer number and item number have zeros "
     "where a UPC-E leaves them out"},
    {Symbology::UpcE, "01234500105", "", 0, 1, false,
     "cannot be written as a UPC-E: a UPC-A shortens only where its manufacturer number and item number have zeros "
     "where a UPC-E leaves them out"},
};

TEST(EncodeSymbol, RefusesWithThePositionAndTheReason)
{
    for (const RefusalCase& c : RefusalCases) {
        SCOPED_TRACE(std::string(SymbologyOptionName(c.Kind)) + " '" + c.Value + "' addon '" + c.AddOn + "'");
        SymbolRequest request;
        request.Kind = c.Kind;
        request.Value = c.Value;
        request.AddOn = c.AddOn;
        request.AddOnGapModules = c.Gap;
        SymbolPlan plan;
        SymbolRefusal refusal;
        ASSERT_FALSE(EncodeSymbol(request, &plan, &refusal));
        EXPECT_EQ(refusal.Position, c.Position);
        EXPECT_EQ(refusal.InAddOn, c.InAddOn);
        EXPECT_EQ(refusal.Reason, c.Reason);
    }
}

} // namespace
