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
    {Symbology::Ean8, "9638507+12", "", 0, 7, false, "takes no add-on: an EAN-8 has none"},
    {Symbology::Ean8, "9638507", "12", 0, 0, true, "takes no add-on: an EAN-8 has none"},
    {Symbology::Ean13, "5901234123457+123", "", 0, 17, false, "takes an add-on of 2 or 5 digits"},
    {Symbology::Ean13, "5901234123457+1a", "", 0, 15, false, "takes an add-on of 2 or 5 digits"},
    {Symbology::Ean13, "5901234123457+", "", 0, 14, false, "takes an add-on of 2 or 5 digits"},
    {Symbology::Ean13, "5901234123457+123456", "", 0, 19, false, "takes an add-on of 2 or 5 digits"},
    {Symbology::Ean13, "5901234123457++12", "", 0, 14, false, "takes an add-on of 2 or 5 digits"},
    {Symbology::UpcA, "036000291452", "1x", 0, 1, true, "takes 2 or 5 digits"},
    {Symbology::UpcA, "036000291452", "1234", 0, 4, true, "takes 2 or 5 digits"},
    {Symbology::Ean13, "5901234123457+12", "12", 0, 13, false, "takes its add-on after \"+\" or on its own, not both"},
    {Symbology::Ean13, "590123412345x+12", "", 0, 12, false, "takes 12 digits, or 13 whose last is the check digit"},
    {Symbology::Ean13, "5901234123457+12", "", 6, 0, false, "takes an add-on gap of 7 to 12 modules"},
    {Symbology::UpcE, "01234565+12", "", 13, 0, false, "takes an add-on gap of 7 to 12 modules"},
    {Symbology::UpcA, "036000291452", "", -7, 0, false, "takes an add-on gap of 7 to 12 modules"},
    {Symbology::Isbn, "978-0-306-40615-8", "", 0, 16, false, "has the wrong check digit 8; the right one is 7"},
    {Symbology::Isbn, "0-306-40615-X", "", 0, 12, false, "has the wrong check digit X; the right one is 2"},
    {Symbology::Isbn, "0-8044-2957-3", "", 0, 12, false, "has the wrong check digit 3; the right one is X"},
    {Symbology::Isbn, "978-0-306-40615-X", "", 0, 16, false,
     "takes the 13 digits of an ISBN, or the 10 of an ISBN-10 whose last may be X, with or without hyphens"},
    {Symbology::Isbn, "0-306-X0615-2", "", 0, 6, false,
     "takes the 13 digits of an ISBN, or the 10 of an ISBN-10 whose last may be X, with or without hyphens"},
    {Symbology::Isbn, "978-0-306-40615", "", 0, 15, false,
     "takes the 13 digits of an ISBN, or the 10 of an ISBN-10 whose last may be X, with or without hyphens"},
    {Symbology::Isbn, "978-0-306-40615-71", "", 0, 17, false,
     "takes the 13 digits of an ISBN, or the 10 of an ISBN-10 whose last may be X, with or without hyphens"},
    {Symbology::Isbn, "978--0-306-40615-7", "", 0, 4, false, "takes hyphens or spaces only between digits, one at a time"},
    {Symbology::Isbn, "-978-0-306-40615-7", "", 0, 0, false, "takes hyphens or spaces only between digits, one at a time"},
    {Symbology::Isbn, "978-0-306-40615-7-", "", 0, 17, false, "takes hyphens or spaces only between digits, one at a time"},
    {Symbology::Isbn, "977-0-306-40615-7", "", 0, 0, false, "is no ISBN: an ISBN starts with 978 or 979"},
    {Symbology::Isbn, "979-0-2600-0043-8", "", 0, 4, false, "is an ISMN (979-0), not an ISBN"},
    {Symbology::Ismn, "979-0-2600-0043-9", "", 0, 16, false, "has the wrong check digit 9; the right one is 8"},
    {Symbology::Ismn, "M-2306-7118-6", "", 0, 12, false, "has the wrong check digit 6; the right one is 7"},
    {Symbology::Ismn, "978-0-306-40615-7", "", 0, 0, false, "is no ISMN: an ISMN starts with 979-0"},
    {Symbology::Ismn, "M-2306-7118", "", 0, 11, false,
     "takes the 13 digits of an ISMN (979-0-...), or an older one's M and 9 digits, with or without hyphens"},
    {Symbology::Ismn, "M--2306-7118-7", "", 0, 2, false, "takes hyphens or spaces only between digits, one at a time"},
    {Symbology::Issn, "0317-8472", "", 0, 8, false, "has the wrong check digit 2; the right one is 1"},
    {Symbology::Issn, "1050-1240", "", 0, 8, false, "has the wrong check digit 0; the right one is X"},
    {Symbology::Issn, "0317 8471", "", 0, 4, false,
     "takes an ISSN such as 0317-8471, and then a space and a 2-digit variant if it has one"},
    {Symbology::Issn, "0317-8471 001", "", 0, 12, false,
     "takes an ISSN such as 0317-8471, and then a space and a 2-digit variant if it has one"},
    {Symbology::Issn, "0317-8471 0", "", 0, 11, false,
     "takes an ISSN such as 0317-8471, and then a space and a 2-digit variant if it has one"},
    {Symbology::Issn, "0317-8471-00", "", 0, 9, false,
     "takes an ISSN such as 0317-8471, and then a space and a 2-digit variant if it has one"},
    {Symbology::Issn, "0317-847", "", 0, 8, false,
     "takes an ISSN such as 0317-8471, and then a space and a 2-digit variant if it has one"},
    {Symbology::Issn, "0317-8471 00+5", "", 0, 14, false, "takes an add-on of 2 or 5 digits"},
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

// The longest forms each book number takes still print within 40
// characters.
TEST(EncodeSymbol, BookNumberLinesStayWithinFortyCharacters)
{
    const std::pair<Symbology, const char*> longest[] = {
        {Symbology::Isbn, "9-7-8-0-3-0-6-4-0-6-1-5-7"},
        {Symbology::Isbn, "0-3-0-6-4-0-6-1-5-2"},
        {Symbology::Ismn, "9-7-9-0-2-3-0-6-7-1-1-8-7"},
        {Symbology::Ismn, "M-2-3-0-6-7-1-1-8-7"},
        {Symbology::Issn, "0317-8471 00"},
    };
    for (const auto& [kind, value] : longest) {
        SCOPED_TRACE(value);
        SymbolRequest request;
        request.Kind = kind;
        request.Value = value;
        SymbolPlan plan;
        ASSERT_TRUE(EncodeSymbol(request, &plan, nullptr));
        EXPECT_LE(plan.TextLine.size(), 40u);
    }
}

// The cells as the layout sets them: each digit, its size ('D' or 'S'), '^'
// where it stands above the add-on, and its left edge in quarter modules
// from the image's left edge.
std::string DescribeCells(const SymbolPlan& plan)
{
    std::string text;
    std::int32_t left = 0;
    for (std::size_t i = 0; i < plan.CharacterCount; ++i) {
        const PlanCharacter& cell = plan.Characters[i];
        left = cell.StartsLine ? cell.LeftQuarters : left + plan.Characters[i - 1].AdvanceQuarters + cell.GapQuarters;
        if (!text.empty())
            text += ' ';
        text += cell.Character;
        text += cell.Size == CharacterSize::Small ? 'S' : 'D';
        if (cell.Row == CharacterRow::AboveAddOn)
            text += '^';
        text += std::to_string(left);
    }
    return text;
}

struct LayoutCase {
    Symbology Kind;
    const char* Value;
    std::size_t MainModules;
    std::size_t LeftQuiet;
    std::size_t RightQuiet;
    double BarHeightMm;
    std::vector<std::pair<std::size_t, std::size_t>> GuardSpans;   // [first, end) of guard-height bars
    const char* Cells;
};

// Where each symbology's bars reach and its digits stand: a digit under the
// bars starts at its character's first module; UPC's number-system and
// check digits stand small in the quiet zones, a module clear of the bars;
// an add-on's digits stand over its characters, and an EAN host's '>' mark
// keeps its distance from the image's right edge.
TEST(EncodeSymbol, BarHeightsQuietZonesAndDigitCells)
{
    const LayoutCase cases[] = {
        {Symbology::Ean8, "9638507", 67, 7, 7, 18.23, {{0, 3}, {31, 36}, {64, 67}},
         "9D40 6D68 3D96 8D124 5D172 0D200 7D228 4D256"},
        {Symbology::UpcA, "036000291452", 95, 9, 9, 22.85, {{0, 10}, {45, 50}, {85, 95}},
         "0S16 3D76 6D104 0D132 0D160 0D188 2D236 9D264 1D292 4D320 5D348 2S420"},
        {Symbology::UpcE, "01234565", 51, 9, 7, 22.85, {{0, 3}, {45, 51}},
         "0S16 1D48 2D76 3D104 4D132 5D160 6D188 5S244"},
        {Symbology::Ean13, "5901234123457+12", 95, 11, 5, 22.85, {{0, 3}, {45, 50}, {92, 95}},
         "5D11 9D56 0D84 1D112 2D140 3D168 4D196 1D244 2D272 3D300 4D328 5D356 7D384 1D^468 2D^504 >D^528"},
        {Symbology::UpcA, "036000291452+12345", 95, 9, 5, 22.85, {{0, 10}, {45, 50}, {85, 95}},
         "0S16 3D76 6D104 0D132 0D160 0D188 2D236 9D264 1D292 4D320 5D348 2S420 "
         "1D^468 2D^504 3D^540 4D^576 5D^612"},
        {Symbology::UpcE, "01234565+12", 51, 9, 5, 22.85, {{0, 3}, {45, 51}},
         "0S16 1D48 2D76 3D104 4D132 5D160 6D188 5S244 1D^292 2D^328"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::string(SymbologyOptionName(c.Kind)) + " " + c.Value);
        SymbolRequest request;
        request.Kind = c.Kind;
        request.Value = c.Value;
        SymbolPlan plan;
        ASSERT_TRUE(EncodeSymbol(request, &plan, nullptr));
        EXPECT_EQ(plan.MainModules, c.MainModules);
        EXPECT_EQ(plan.LeftQuietModules, c.LeftQuiet);
        EXPECT_EQ(plan.RightQuietModules, c.RightQuiet);
        EXPECT_EQ(plan.NominalXMm, 0.33);
        EXPECT_EQ(plan.NominalBarHeightMm, c.BarHeightMm);
        EXPECT_EQ(DescribeCells(plan), c.Cells);
        const std::size_t addOnStart = plan.ModuleCount == plan.MainModules ? plan.MainModules
                                       : plan.Kind == Symbology::Ean13 ? plan.MainModules + 7
                                                                        : plan.MainModules + 9;
        for (std::size_t i = 0; i < plan.ModuleCount; ++i) {
            if (i >= plan.MainModules && i < addOnStart) {
                EXPECT_EQ(plan.Modules[i], BarClass::Light) << "gap module " << i;
                continue;
            }
            if (!IsBar(plan.Modules[i]))
                continue;
            bool guard = false;
            for (const auto& span : c.GuardSpans)
                guard = guard || (i >= span.first && i < span.second);
            const BarClass expected = guard ? BarClass::Guard : i >= plan.MainModules ? BarClass::AddOn : BarClass::Normal;
            EXPECT_EQ(plan.Modules[i], expected) << "module " << i;
        }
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
