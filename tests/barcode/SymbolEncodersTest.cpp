#include "barcode/EncodeSymbol.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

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

} // namespace
