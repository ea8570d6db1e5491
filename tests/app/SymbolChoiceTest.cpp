#include "app/ValueFieldRules.h"
#include "settings/DecimalText.h"
#include "settings/SymbolSettings.h"
#include "testing/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

int IndexOf(Symbology kind)
{
    for (std::size_t i = 0; i < AllSymbologies.size(); ++i)
        if (AllSymbologies[i] == kind)
            return static_cast<int>(i);
    return -1;
}

class SymbolChoiceTest : public ::testing::Test {
protected:
    void SetUp() override { host.Open(); }
    void Choose(Symbology kind) { host.Choose(IdSymbolList, IndexOf(kind)); }
    const BarcodeSettings& Settings() { return host.Dialog.Settings; }

    ScriptedHost host;
};

TEST_F(SymbolChoiceTest, TheListNamesEverySymbologyAndOpensOnEan13)
{
    const std::vector<std::string> expected = {"EAN-13", "EAN-8", "UPC-A", "UPC-E", "ISBN", "ISMN", "ISSN"};
    EXPECT_EQ(host.ListEntries[IdSymbolList], expected);
    EXPECT_EQ(host.GetListSelection(IdSymbolList), 0);
    EXPECT_EQ(Settings().Kind, Symbology::Ean13);
    EXPECT_EQ(host.Fields[IdAddOnField], "");
    // EAN-13's value takes digits and an add-on after "+", and no hyphen.
    EXPECT_EQ(host.FieldCharacters[IdValueField], "0123456789+");
}

// The module width stays: the width field follows the main symbol's module
// count (95, 67 or 51) and the bar height does not move. Each choice starts
// from the one before, so the rounding to two decimals is carried along.
TEST_F(SymbolChoiceTest, ASwitchKeepsTheModuleWidthAndTheBarHeight)
{
    host.Type(IdHeightField, "20.5");
    const struct {
        Symbology Kind;
        const char* Width;
    } steps[] = {
        {Symbology::Ean8, "22.11"},    // 31.35 / 95 * 67
        {Symbology::UpcE, "16.83"},    // 51 modules
        {Symbology::UpcA, "31.35"},
        {Symbology::Isbn, "31.35"},
        {Symbology::Ean13, "31.35"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(SymbologyDisplayName(step.Kind)));
        Choose(step.Kind);
        EXPECT_EQ(Settings().Kind, step.Kind);
        EXPECT_EQ(host.Fields[IdWidthField], step.Width);
        EXPECT_EQ(Settings().WidthMm, ParseDecimal(step.Width, 0.0f, 0));
        EXPECT_EQ(host.Fields[IdHeightField], "20.5");
        EXPECT_EQ(Settings().HeightMm, ParseDecimal("20.5", 0.0f, 0));
    }
}

// Switching back and forth must not creep: 30 mm over UPC-E's 51 modules
// is 16.105, shown as 16.11, which read back would give 30.01 on the way
// back, and more on each trip. A width typed after the switch is the
// user's and counts.
TEST_F(SymbolChoiceTest, RoundTripsDoNotCreepButATypedWidthCounts)
{
    host.Type(IdWidthField, "30");
    for (int trip = 0; trip < 3; ++trip) {
        SCOPED_TRACE(trip);
        Choose(Symbology::UpcE);
        EXPECT_EQ(host.Fields[IdWidthField], "16.11");
        Choose(Symbology::Ean13);
        EXPECT_EQ(host.Fields[IdWidthField], "30");
    }
    Choose(Symbology::UpcE);
    host.Type(IdWidthField, "20");
    Choose(Symbology::Ean13);
    EXPECT_EQ(host.Fields[IdWidthField], "37.25");   // 20 / 51 * 95
    // Choosing the symbology in force changes nothing.
    host.Type(IdWidthField, "31.3456");
    Choose(Symbology::Ean13);
    EXPECT_EQ(host.Fields[IdWidthField], "31.3456");
}

// The value keeps what the new symbology's field takes; the field's keys
// follow the choice.
TEST_F(SymbolChoiceTest, TheValueKeepsWhatTheNewSymbologyTakes)
{
    const struct {
        Symbology From;
        const char* Typed;
        Symbology To;
        const char* Kept;
        const char* Keys;
    } cases[] = {
        // An ISBN's EAN-13 is its digits: the hyphens go.
        {Symbology::Isbn, "978-0-306-40615-7", Symbology::Ean13, "9780306406157", "0123456789+"},
        {Symbology::Issn, "0317-8471 00+05", Symbology::UpcA, "0317847100+05", "0123456789+"},
        {Symbology::Ean13, "012345678901+12", Symbology::Isbn, "012345678901+12", "0123456789-Xx+"},
        {Symbology::Isbn, "0-306-40615-X", Symbology::Ismn, "0-306-40615-", "0123456789-Mm+"},
        {Symbology::Ismn, "M-060-11561-5", Symbology::Issn, "-060-11561-5", "0123456789-Xx +"},
        // Too long for EAN-8, but not cut: the encoder says why it is refused.
        {Symbology::Ean13, "590123412345", Symbology::Ean8, "590123412345", "0123456789+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Choose(c.From);
        host.Type(IdValueField, c.Typed);
        Choose(c.To);
        EXPECT_EQ(host.Fields[IdValueField], c.Kept);
        EXPECT_EQ(Settings().ValueText, c.Kept);
        EXPECT_EQ(host.FieldCharacters[IdValueField], c.Keys);
    }
}

// The list's arrow keys step through every entry on the way to the one
// wanted: a shorter symbology on the way, or an edit of another field
// there, must not cut the value. What the user then types is cut.
TEST_F(SymbolChoiceTest, ASwitchThroughAShorterSymbologyKeepsTheValue)
{
    host.Type(IdValueField, "590123412345");
    Choose(Symbology::Ean8);
    host.Type(IdHeightField, "20");
    host.MoveFocus(IdHeightField, IdValueField);
    EXPECT_EQ(host.Fields[IdValueField], "590123412345");
    Choose(Symbology::Ean13);
    EXPECT_EQ(host.Fields[IdValueField], "590123412345");
    EXPECT_EQ(Settings().ValueText, "590123412345");

    Choose(Symbology::Ean8);
    host.Type(IdValueField, "5901234123457");
    EXPECT_EQ(host.Fields[IdValueField], "59012341");
}

// Through symbologies of digits alone and back, an ISBN keeps its hyphens,
// which its text line prints as typed; a value edited on the way is the
// user's and counts.
TEST_F(SymbolChoiceTest, AnIsbnKeepsItsHyphensThroughOtherSymbologiesAndBack)
{
    Choose(Symbology::Isbn);
    host.Type(IdValueField, "978-0-306-40615-7");
    for (const Symbology kind : {Symbology::Ismn, Symbology::UpcE, Symbology::UpcA, Symbology::Ean8,
                                 Symbology::Ean13})
        Choose(kind);
    EXPECT_EQ(host.Fields[IdValueField], "9780306406157");
    Choose(Symbology::Isbn);
    EXPECT_EQ(host.Fields[IdValueField], "978-0-306-40615-7");
    EXPECT_EQ(Settings().ValueText, "978-0-306-40615-7");

    Choose(Symbology::Ean13);
    host.Type(IdValueField, "979000000000");
    Choose(Symbology::Isbn);
    EXPECT_EQ(host.Fields[IdValueField], "979000000000");
}

// Text beyond a symbology's longest form is cut where it is typed, the
// main number and the add-on each on its own; the caret stays.
TEST_F(SymbolChoiceTest, TextBeyondTheLongestFormIsCut)
{
    const struct {
        Symbology Kind;
        int Field;
        const char* Typed;
        const char* Kept;
    } cases[] = {
        {Symbology::Ean13, IdValueField, "0123456789012+12", "012345678901+12"},
        {Symbology::Ean13, IdValueField, "012345678901+123456", "012345678901+12345"},
        {Symbology::Ean8, IdValueField, "963850745", "96385074"},
        {Symbology::UpcA, IdValueField, "0123456789051", "012345678905"},
        {Symbology::UpcE, IdValueField, "0123456789051", "012345678905"},
        {Symbology::Isbn, IdValueField, "978-0-306-40615-77", "978-0-306-40615-7"},
        {Symbology::Ismn, IdValueField, "979-0-060-11561-55+12", "979-0-060-11561-5+12"},
        {Symbology::Issn, IdValueField, "0317-8471 001", "0317-8471 00"},
        {Symbology::Ean13, IdAddOnField, "123456", "12345"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Choose(c.Kind);
        host.Type(c.Field, c.Typed, {1, 1});
        EXPECT_EQ(host.Fields[c.Field], c.Kept);
        EXPECT_EQ(c.Field == IdValueField ? Settings().ValueText : Settings().AddOnText, c.Kept);
        EXPECT_EQ(host.Selections[c.Field].Start, 1);
        EXPECT_EQ(host.Selections[c.Field].End, 1);
    }
}

// The line says what the encoder refused, naming the add-on where the
// fault is there, and asks for no check.
TEST_F(SymbolChoiceTest, TheFiguresLineSaysWhyTheSymbologyRefusesTheValue)
{
    const struct {
        Symbology Kind;
        const char* Value;
        const char* AddOn;
        const char* Part;
    } cases[] = {
        {Symbology::Ean13, "01234567890", "", "value"},
        {Symbology::Ean8, "12", "", "value"},
        {Symbology::UpcA, "0123456789", "", "value"},
        {Symbology::Isbn, "977-0-306-40615-7", "", "value"},
        {Symbology::UpcA, "01234567890", "123", "add-on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        Choose(c.Kind);
        host.Type(IdValueField, c.Value);
        host.Type(IdAddOnField, c.AddOn);
        SymbolPlan plan;
        SymbolRefusal refusal;
        ASSERT_FALSE(PlanSettingsSymbol(Settings(), &plan, &refusal));
        EXPECT_EQ(refusal.InAddOn, std::string(c.Part) == "add-on");
        EXPECT_EQ(host.Lines[IdFiguresLine], "no barcode: the " + std::string(c.Part) + " " + refusal.Reason);
        EXPECT_FALSE(host.WaitingCheck);
    }
}

// The settings every output reads follow the choice, the value and the
// add-on field; a valid value of each symbology gets its figures and a
// check, Save proposes the number a reader returns, add-on included, and
// Suggest width makes that symbology's modules whole pixels.
TEST_F(SymbolChoiceTest, EachSymbologysValueReachesTheFiguresSaveAndSuggestWidth)
{
    const struct {
        Symbology Kind;
        const char* Value;
        const char* AddOn;
        const char* Proposed;
    } cases[] = {
        {Symbology::Ean13, "590123412345", "", "5901234123457"},
        {Symbology::Ean8, "9638507", "", "96385074"},
        {Symbology::UpcA, "01234567890", "12", "012345678905+12"},
        {Symbology::UpcE, "0123456", "", "01234565"},
        {Symbology::Isbn, "978-0-306-40615-7", "51234", "9780306406157+51234"},
        {Symbology::Ismn, "979-0-060-11561-5", "", "9790060115615"},
        {Symbology::Issn, "0317-8471 00+05", "", "9770317847001+05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        Choose(c.Kind);
        host.Type(IdValueField, c.Value);
        host.Type(IdAddOnField, c.AddOn);
        EXPECT_EQ(Settings().Kind, c.Kind);
        EXPECT_EQ(Settings().ValueText, c.Value);
        EXPECT_EQ(Settings().AddOnText, c.AddOn);
        EXPECT_TRUE(host.WaitingCheck);
        EXPECT_EQ(host.Lines[IdFiguresLine].find("no barcode"), std::string::npos) << host.Lines[IdFiguresLine];
        host.FileDialogs.clear();
        host.Press(IdSaveAs);   // cancelled
        ASSERT_EQ(host.FileDialogs.size(), 1u);
        EXPECT_EQ(host.FileDialogs[0].ProposedName, c.Proposed);
        EXPECT_TRUE(host.ErrorBoxes.empty());
        host.Type(IdWidthField, "30");
        host.Press(IdSuggestImageWidth);
        EXPECT_NE(host.Lines[IdFiguresLine].find(" px (whole)"), std::string::npos) << host.Lines[IdFiguresLine];
    }
}

} // namespace
