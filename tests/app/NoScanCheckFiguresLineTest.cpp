// The figures line of a build without a barcode reader (the Windows build):
// it says the check is not built in, asks the host for none, and a stray
// result does not turn the line into "scans".
#include "app/FiguresLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

BarcodeSettings SettingsAt(const char* value, double zoomPercent, double imageDpi)
{
    BarcodeSettings s{};
    s.ValueText = value;
    s.WidthMm = StartWidthMm;
    s.HeightMm = StartHeightMm;
    s.ZoomPercent = zoomPercent;
    s.ImageDpi = imageDpi;
    s.ScreenDpi = StartScreenDpi;
    return s;
}

TEST(NoScanCheckFiguresLine, SaysTheCheckIsNotBuiltInAndAsksForNone)
{
    ASSERT_FALSE(ScanCheckIsBuiltIn()) << "these cases are for a build without the scan check";
    // A quick image, one that would wait for a pause, and one too large to
    // check: none is checked, for the same reason.
    const struct {
        const char* Name;
        BarcodeSettings Settings;
        const char* Expected;
    } cases[] = {
        {"defaults", SettingsAt("012345678901", 100, 300),
         "444 \u00D7 307 px \u00B7 module 3.898 px \u00B7 100 % \u00B7 scan check not built in"},
        {"large", SettingsAt("012345678901", 150, 1200), "scan check not built in"},
        {"too large to check", SettingsAt("012345678901", 300, 1200), "scan check not built in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FiguresLine line;
        const FiguresLineUpdate update = UpdateFiguresLine(line, c.Settings);
        EXPECT_TRUE(update.Changed);
        EXPECT_FALSE(update.Check) << "a check was asked for that this build cannot make";
        const std::string text = FormatFiguresLine(line);
        EXPECT_TRUE(text.ends_with(c.Expected)) << text;
        EXPECT_FALSE(AcceptScanCheck(line, line.Generation, {true, ""})) << "nothing was asked for";
        EXPECT_EQ(FormatFiguresLine(line), text);
    }
}

} // namespace
