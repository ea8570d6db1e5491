#include "app/FiguresLine.h"
#include "testing/ScriptedHost.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

BarcodeSettings MakeSettings(double widthMm, double zoomPercent, double imageDpi)
{
    BarcodeSettings s{};
    s.ValueText = "012345678901";
    s.WidthMm = widthMm;
    s.HeightMm = StartHeightMm;
    s.ZoomPercent = zoomPercent;
    s.ImageDpi = imageDpi;
    s.ScreenDpi = StartScreenDpi;
    return s;
}

// The figures of the default settings, and of a symbol with whole modules at
// a magnification no retail scanner is built for.
BarcodeFigures DefaultFigures()
{
    return {"0123456789012", 444, 307, 3.8976, false, 100.0, 0.33, true, false, 37.59, 25.99};
}

BarcodeFigures FiguresOf(std::int32_t width, std::int32_t height, double modulePx, bool whole, double percent,
                         bool inRange)
{
    BarcodeFigures f = DefaultFigures();
    f.ImageWidthPx = width;
    f.ImageHeightPx = height;
    f.ModulePx = modulePx;
    f.WholePixelModules = whole;
    f.MagnificationPercent = percent;
    f.MagnificationInRetailRange = inRange;
    return f;
}

TEST(FiguresLine, SaysTheFiguresAndWhatTheCheckFound)
{
    const BarcodeFigures whole = FiguresOf(1130, 412, 10.0, true, 303.0303, false);
    const struct {
        const char* Name;
        BarcodeFigures Figures;
        std::optional<ScanCheck> Result;   // none: still checking
        const char* Expected;
    } cases[] = {
        {"defaults, checking", DefaultFigures(), std::nullopt,
         "444 \u00D7 307 px \u00B7 module 3.898 px \u00B7 100 % \u00B7 checking\u2026"},
        {"defaults, scans", DefaultFigures(), ScanCheck{true, ""},
         "444 \u00D7 307 px \u00B7 module 3.898 px \u00B7 100 % \u00B7 scans"},
        {"whole modules outside the range", whole, ScanCheck{true, ""},
         "1130 \u00D7 412 px \u00B7 module 10 px (whole) \u00B7 303 % (outside 80\u2013200 %) \u00B7 scans"},
        {"does not scan, with the reason", FiguresOf(108, 74, 0.935, false, 100.0, true),
         ScanCheck{false, "modules under 1.5 pixels"},
         "108 \u00D7 74 px \u00B7 module 0.935 px \u00B7 100 % \u00B7 does not scan: modules under 1.5 pixels"},
        {"does not scan, no reason", FiguresOf(108, 74, 0.935, false, 100.0, true), ScanCheck{false, ""},
         "108 \u00D7 74 px \u00B7 module 0.935 px \u00B7 100 % \u00B7 does not scan"},
        // The range is the figures' to judge, boundaries included.
        {"80 % is within", FiguresOf(356, 246, 3.118, false, 80.0, true), std::nullopt,
         "356 \u00D7 246 px \u00B7 module 3.118 px \u00B7 80 % \u00B7 checking\u2026"},
        {"a fraction of a percent", FiguresOf(456, 307, 4.0, true, 102.6155, true), std::nullopt,
         "456 \u00D7 307 px \u00B7 module 4 px (whole) \u00B7 102.6 % \u00B7 checking\u2026"},
        {"too large to check", FiguresOf(8000, 5000, 70.2, false, 50.0, false), std::nullopt,
         "8000 \u00D7 5000 px \u00B7 module 70.200 px \u00B7 50 % (outside 80\u2013200 %) \u00B7 not checked: image too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FiguresLine line;
        const FiguresLineUpdate update = ShowFigures(line, MakeSettings(31.35, 100, 300), &c.Figures);
        EXPECT_TRUE(update.Changed);
        if (c.Result) {
            ASSERT_TRUE(update.Check);
            EXPECT_TRUE(AcceptScanCheck(line, update.Check->Generation, *c.Result));
        }
        EXPECT_EQ(FormatFiguresLine(line), c.Expected);
    }
}

TEST(FiguresLine, SettingsWithoutAnImageSayWhyAndAskForNoCheck)
{
    const struct {
        const char* Value;
        const char* Expected;
    } cases[] = {
        {"01234567890", "no barcode: the value takes 12 digits, or 13 whose last is the check digit"},
        {"", "no barcode: the value takes 12 digits, or 13 whose last is the check digit"},
        {"012345678901", "no image at these settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        FiguresLine line;
        BarcodeSettings s = MakeSettings(31.35, 100, 300);
        s.ValueText = c.Value;
        const FiguresLineUpdate update = ShowFigures(line, s, nullptr);
        EXPECT_TRUE(update.Changed);
        EXPECT_FALSE(update.Check);
        EXPECT_EQ(FormatFiguresLine(line), c.Expected);
        EXPECT_FALSE(AcceptScanCheck(line, line.Generation, {true, ""})) << "nothing was asked for";
    }
}

// Every keystroke may start a check; what counts is the latest settings'.
TEST(FiguresLine, ACheckCountsOnlyForTheSettingsStillShown)
{
    FiguresLine line;
    const BarcodeFigures first = DefaultFigures();
    const BarcodeFigures second = FiguresOf(884, 613, 7.795, false, 100.0, true);
    const FiguresLineUpdate a = ShowFigures(line, MakeSettings(31.35, 100, 300), &first);
    const FiguresLineUpdate b = ShowFigures(line, MakeSettings(31.35, 100, 600), &second);
    ASSERT_TRUE(a.Check && b.Check);
    EXPECT_NE(a.Check->Generation, b.Check->Generation);
    EXPECT_EQ(b.Check->Settings.ImageDpi, 600.0);

    EXPECT_FALSE(AcceptScanCheck(line, a.Check->Generation, {false, "read as 0123456789019"}));
    EXPECT_EQ(FormatFiguresLine(line), "884 \u00D7 613 px \u00B7 module 7.795 px \u00B7 100 % \u00B7 checking\u2026");
    EXPECT_TRUE(AcceptScanCheck(line, b.Check->Generation, {true, ""}));
    EXPECT_EQ(FormatFiguresLine(line), "884 \u00D7 613 px \u00B7 module 7.795 px \u00B7 100 % \u00B7 scans");
    EXPECT_FALSE(AcceptScanCheck(line, b.Check->Generation, {false, "late"})) << "a result counts once";

    // Back to the first settings: the old check was for a line since replaced.
    const FiguresLineUpdate again = ShowFigures(line, MakeSettings(31.35, 100, 300), &first);
    ASSERT_TRUE(again.Check);
    EXPECT_FALSE(AcceptScanCheck(line, a.Check->Generation, {true, ""}));
    EXPECT_EQ(line.Scan, ScanStatus::Checking);

    // A line past the size limit takes no result at all.
    const BarcodeFigures huge = FiguresOf(8000, 5000, 70.2, false, 50.0, false);
    EXPECT_FALSE(ShowFigures(line, MakeSettings(31.35, 100, 3000), &huge).Check);
    EXPECT_FALSE(AcceptScanCheck(line, again.Check->Generation, {true, ""}));
    EXPECT_FALSE(AcceptScanCheck(line, line.Generation, {true, ""}));
    EXPECT_EQ(line.Scan, ScanStatus::TooLarge);
}

TEST(FiguresLine, LargeImagesWaitForAPauseAndTheLargestAreNotChecked)
{
    const struct {
        std::int32_t Width;
        std::int32_t Height;
        bool Checked;
        int DelayMs;
    } cases[] = {
        {444, 307, true, 0},                   // 300 dpi
        {1764, 1226, true, 0},                 // 1200 dpi
        {3524, 2451, true, TypingPauseMs},     // 1200 dpi at 200 %
        {4408, 3063, true, TypingPauseMs},     // 3000 dpi
        {4096, 4096, true, TypingPauseMs},     // exactly the limit
        {4096, 4097, false, 0},
        {6608, 4594, false, 0},                // 3000 dpi at 150 %
        {44000, 30000, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
        FiguresLine line;
        const BarcodeFigures f = FiguresOf(c.Width, c.Height, 4.0, false, 100.0, true);
        const FiguresLineUpdate update = ShowFigures(line, MakeSettings(31.35, 100, 300), &f);
        ASSERT_EQ(update.Check.has_value(), c.Checked);
        if (c.Checked)
            EXPECT_EQ(update.Check->DelayMs, c.DelayMs);
        else
            EXPECT_EQ(line.Scan, ScanStatus::TooLarge);
    }
}

// The screen resolution and the record choice do not change the image: a
// focus change or a preview-only edit keeps the line and its check.
TEST(FiguresLine, SettingsOfTheSameImageLeaveTheLineAlone)
{
    FiguresLine line;
    const BarcodeFigures f = DefaultFigures();
    BarcodeSettings s = MakeSettings(31.35, 100, 300);
    const FiguresLineUpdate first = ShowFigures(line, s, &f);
    ASSERT_TRUE(first.Check);
    ASSERT_TRUE(AcceptScanCheck(line, first.Check->Generation, {true, ""}));
    s.ScreenDpi = 600;
    s.RecordResolution = true;
    const FiguresLineUpdate same = UpdateFiguresLine(line, s);
    EXPECT_FALSE(same.Changed);
    EXPECT_FALSE(same.Check);
    EXPECT_EQ(line.Scan, ScanStatus::Scans);

    double BarcodeSettings::*const members[] = {&BarcodeSettings::WidthMm, &BarcodeSettings::HeightMm,
                                                &BarcodeSettings::ZoomPercent, &BarcodeSettings::ImageDpi,
                                                &BarcodeSettings::BarWidthReductionMm};
    for (double BarcodeSettings::*member : members) {
        BarcodeSettings changed = line.Settings;
        changed.*member += 0.01;
        FiguresLine copy = line;
        EXPECT_TRUE(UpdateFiguresLine(copy, changed).Changed);
        EXPECT_GT(copy.Generation, line.Generation);
    }
    BarcodeSettings otherValue = line.Settings;
    otherValue.ValueText = "400638133393";
    FiguresLine copy = line;
    EXPECT_TRUE(UpdateFiguresLine(copy, otherValue).Changed);

    // The symbology, the add-on and its gap make another symbol of the same
    // value: the line must not keep the figures and the check of the old one.
    const struct {
        const char* Name;
        void (*Change)(BarcodeSettings&);
    } symbolChanges[] = {
        {"symbology", [](BarcodeSettings& c) { c.Kind = Symbology::UpcA; }},
        {"add-on", [](BarcodeSettings& c) { c.AddOnText = "12"; }},
        {"add-on gap", [](BarcodeSettings& c) { c.AddOnGapModules = 10; }},
    };
    for (const auto& change : symbolChanges) {
        SCOPED_TRACE(change.Name);
        BarcodeSettings changed = line.Settings;
        change.Change(changed);
        FiguresLine other = line;
        EXPECT_TRUE(UpdateFiguresLine(other, changed).Changed);
        EXPECT_GT(other.Generation, line.Generation);
        EXPECT_NE(other.Scan, ScanStatus::Scans);
    }
}

// Through the dialog: every edit sets the line, a change to a setting without
// an image withdraws the waiting check, and a screen-resolution edit asks
// for none.
TEST(MainDialogFiguresLine, FollowsTheEditsAndWithdrawsAWaitingCheck)
{
    ScriptedHost host;
    host.Open();
    ASSERT_TRUE(host.Lines.count(IdFiguresLine));
    EXPECT_FALSE(host.Lines[IdFiguresLine].empty());

    host.Type(IdValueField, "01234567890");
    EXPECT_EQ(host.Lines[IdFiguresLine], "no barcode: the value takes 12 digits, or 13 whose last is the check digit");
    EXPECT_FALSE(host.WaitingCheck);

    host.Type(IdValueField, "012345678901");
    const int requests = host.ScanCheckRequests;
    host.Type(IdScreenDpiField, "96");
    host.MoveFocus(IdScreenDpiField, IdWidthField);
    EXPECT_EQ(host.ScanCheckRequests, requests);
}

TEST(MainDialogFiguresLine, ShowsTheFiguresOfTheDefaultsAndOfWholeModulesOutsideTheRange)
{
    ScriptedHost host;
    host.Open();
    ASSERT_TRUE(host.WaitingCheck);
    EXPECT_EQ(host.WaitingCheck->DelayMs, 0);
    EXPECT_EQ(host.Lines[IdFiguresLine], "444 \u00D7 307 px \u00B7 module 3.898 px \u00B7 100 % \u00B7 checking\u2026");
    ASSERT_TRUE(host.FinishScanCheck({true, ""}));
    EXPECT_EQ(host.Lines[IdFiguresLine], "444 \u00D7 307 px \u00B7 module 3.898 px \u00B7 100 % \u00B7 scans");

    // At 250 % the suggested width makes every module 10 whole pixels, at a
    // magnification beyond what retail scanners are built for. The check
    // asked for at 250 % alone is stale by the time it reports.
    host.Type(IdZoomField, "250");
    const auto stale = host.WaitingCheck;
    host.Press(IdSuggestImageWidth);
    ASSERT_TRUE(stale && host.WaitingCheck);
    EXPECT_EQ(host.Fields[IdWidthField], "32.17");
    EXPECT_EQ(host.WaitingCheck->Settings.WidthMm, host.Dialog.Settings.WidthMm);
    DeliverScanCheck(host.Dialog, stale->Generation, {false, "stale"});
    const std::string figures =
        "1132 \u00D7 769 px \u00B7 module 10 px (whole) \u00B7 256.5 % (outside 80\u2013200 %) \u00B7 ";
    EXPECT_EQ(host.Lines[IdFiguresLine], figures + "checking\u2026");
    ASSERT_TRUE(host.FinishScanCheck({true, ""}));
    EXPECT_EQ(host.Lines[IdFiguresLine], figures + "scans");
}

} // namespace
