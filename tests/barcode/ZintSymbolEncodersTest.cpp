// The encoders module for module against zint's, run as a program (Linux).
#include "barcode/EncodeSymbol.h"
#include "tests/support/LinuxTestSupport.h"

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
    // Add-ons after each host, in both ways of giving them, at the default
    // gap and at the widest.
    {Symbology::Ean13, "5901234123457+12", "", 0, "5901234123457", "12", 122, "-b 13 -d 590123412345+12"},
    {Symbology::Ean13, "978030640615+51299", "", 0, "9780306406157", "51299", 149,
     "-b 13 -d 978030640615+51299"},
    {Symbology::Ean13, "4006381333931", "12", 12, "4006381333931", "12", 127,
     "-b 13 -d 400638133393+12 --addongap=12"},
    {Symbology::UpcA, "036000291452+12", "", 0, "036000291452", "12", 124, "-b 34 -d 03600029145+12"},
    {Symbology::UpcA, "036000291452", "52495", 0, "036000291452", "52495", 151, "-b 34 -d 03600029145+52495"},
    {Symbology::UpcA, "036000291452+52495", "", 10, "036000291452", "52495", 152,
     "-b 34 -d 03600029145+52495 --addongap=10"},
    // zint's own default after a UPC-E is 7 modules; ours is 9, as after a
    // UPC-A.
    {Symbology::UpcE, "01234565+07", "", 0, "01234565", "07", 80, "-b 37 -d 0123456+07 --addongap=9"},
    {Symbology::UpcE, "01234565", "90000", 12, "01234565", "90000", 110, "-b 37 -d 0123456+90000 --addongap=12"},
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

struct BookCase {
    Symbology Kind;
    const char* Value;
    const char* Number;
    const char* AddOn;
    const char* TextLine;
};

// The book numbers are EAN-13 symbols with their own line above; the bars
// are checked against zint's EAN-13 of the same digits and add-on.
const BookCase BookCases[] = {
    // ISBN: the ISBN agency's example and the common one, plain, hyphenated
    // and spaced; a 979 ISBN; ISBN-10s (one whose check is X) converted,
    // their hyphens kept; a price add-on.
    {Symbology::Isbn, "978-92-95055-02-5", "9789295055025", "", "ISBN 978-92-95055-02-5"},
    {Symbology::Isbn, "9780306406157", "9780306406157", "", "ISBN 9780306406157"},
    {Symbology::Isbn, "978 0 306 40615 7", "9780306406157", "", "ISBN 978 0 306 40615 7"},
    {Symbology::Isbn, "979-10-90636-07-1", "9791090636071", "", "ISBN 979-10-90636-07-1"},
    {Symbology::Isbn, "0-306-40615-2", "9780306406157", "", "ISBN 978-0-306-40615-7"},
    {Symbology::Isbn, "0306406152", "9780306406157", "", "ISBN 9780306406157"},
    {Symbology::Isbn, "0-8044-2957-X", "9780804429573", "", "ISBN 978-0-8044-2957-3"},
    {Symbology::Isbn, "080442957x", "9780804429573", "", "ISBN 9780804429573"},
    {Symbology::Isbn, "978-0-306-40615-7+51299", "9780306406157", "51299", "ISBN 978-0-306-40615-7"},
    // ISMN: the 13-digit form and an older one's M converted.
    {Symbology::Ismn, "979-0-2600-0043-8", "9790260000438", "", "ISMN 979-0-2600-0043-8"},
    {Symbology::Ismn, "M-2306-7118-7", "9790230671187", "", "ISMN 979-0-2306-7118-7"},
    {Symbology::Ismn, "M230671187", "9790230671187", "", "ISMN 9790230671187"},
    // ISSN: the variant 00 unless given, the issue as a 2-digit add-on, a
    // check character X.
    {Symbology::Issn, "0317-8471", "9770317847001", "", "ISSN 0317-8471"},
    {Symbology::Issn, "03178471", "9770317847001", "", "ISSN 03178471"},
    {Symbology::Issn, "0317-8471 00", "9770317847001", "", "ISSN 0317-8471"},
    {Symbology::Issn, "0317-8471 00+05", "9770317847001", "05", "ISSN 0317-8471"},
    {Symbology::Issn, "2049-3630 13+52", "9772049363132", "52", "ISSN 2049-3630"},
    {Symbology::Issn, "1050-124x", "9771050124008", "", "ISSN 1050-124X"},
};

TEST(EncodeSymbol, BookNumbersAreEan13sWithTheirLineAsTyped)
{
    for (const BookCase& c : BookCases) {
        SCOPED_TRACE(c.Value);
        SymbolRequest request;
        request.Kind = c.Kind;
        request.Value = c.Value;
        SymbolPlan plan;
        SymbolRefusal refusal;
        ASSERT_TRUE(EncodeSymbol(request, &plan, &refusal)) << refusal.Position << ": " << refusal.Reason;
        EXPECT_EQ(plan.Kind, c.Kind);
        EXPECT_EQ(plan.Number, c.Number);
        EXPECT_EQ(plan.AddOn, c.AddOn);
        EXPECT_EQ(plan.TextLine, c.TextLine);
        EXPECT_EQ(plan.MainModules, 95u);
        std::string zint = std::string("-b 13 -d ") + std::string(c.Number).substr(0, 12);
        if (*c.AddOn)
            zint += std::string("+") + c.AddOn;
        EXPECT_EQ(PlanModuleString(plan), ZintModuleString(zint, plan.ModuleCount));
    }
}

// Each number set of each add-on: the 2-digit one's by its value modulo 4,
// the 5-digit one's by its weighted sum (0000d gives every sum from 0 to 9).
TEST(EncodeSymbol, EveryAddOnNumberSetAgreesWithZint)
{
    std::vector<std::string> addOns = {"00", "01", "02", "03"};
    for (char d = '0'; d <= '9'; ++d)
        addOns.push_back(std::string("0000") + d);
    for (const std::string& addOn : addOns) {
        SCOPED_TRACE(addOn);
        SymbolRequest request;
        request.Kind = Symbology::Ean13;
        request.Value = "5901234123457";
        request.AddOn = addOn;
        SymbolPlan plan;
        ASSERT_TRUE(EncodeSymbol(request, &plan, nullptr));
        EXPECT_EQ(PlanModuleString(plan), ZintModuleString("-b 13 -d 590123412345+" + addOn, plan.ModuleCount));
    }
}

} // namespace
