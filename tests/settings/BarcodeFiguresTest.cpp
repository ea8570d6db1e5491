/*
 * Checks the figures computed for a barcode's settings: pixel size, module width, magnification,
 * and the flags for retail range and shortened bars. Settings are built from texts through
 * ParseDecimal, so the single-precision rounding of typed numbers is part of what is tested. One
 * table drives two tests: the first compares the figures with fixed numbers, the second compares
 * the pixel size with an image really rendered from the same settings. A separate test covers
 * settings that must give no figures.
 */
#include "settings/BarcodeFigures.h"

#include "settings/DecimalText.h"
#include "settings/OutputImage.h"

#include <gtest/gtest.h>

namespace {

// The settings as the fields or the command line read these texts.
BarcodeSettings ReadSettings(const char* width, const char* height, const char* zoom, const char* dpi)
{
    BarcodeSettings settings{};
    settings.ValueText = "012345678901";
    // The parser works in single precision, so 31.35 arrives as 31.349998 and not as the nearest
    // double. The last argument, 0, sets no length limit.
    settings.WidthMm = ParseDecimal(width, 0.0f, 0);
    settings.HeightMm = ParseDecimal(height, 0.0f, 0);
    settings.ZoomPercent = ParseDecimal(zoom, 0.0f, 0);
    settings.ImageDpi = ParseDecimal(dpi, 0.0f, 0);
    settings.ScreenDpi = StartScreenDpi;
    return settings;
}

struct FiguresCase {
    const char* Name;
    const char* Width;
    const char* Height;
    const char* Zoom;
    const char* Dpi;
    std::int32_t ImageWidthPx;
    std::int32_t ImageHeightPx;
    // Pixels in one of the symbol's 95 modules: 31.35 mm at 300 dpi is 370.28 pixels, and a 95th
    // of that is 3.898.
    double ModulePx;
    // True within a small tolerance of a whole number: 0.998 counts as whole, 3.898 does not.
    bool WholePixelModules;
    // Zoomed width against the nominal 31.35 mm: 32.17 mm gives 102.616 %, and 25.08 mm gives 80
    // %, just as a zoom of 80 does at nominal width.
    double MagnificationPercent;
    double XDimensionMm;
    // The cases at 80 % and 200 % are both inside, those at 50 % and 250 % outside.
    bool InRetailRange;
    // Judged against the height that belongs to the magnification, not against a fixed 22.85 mm:
    // at 102.6 % the bars would need about 23.45 mm, so 22.85 is short.
    bool BarHeightTruncated;
    // Size of the whole image, margins and padding included, and so more than the symbol's width:
    // 444 pixels at 300 dpi are 444 * 25.4 / 300 = 37.592 mm.
    double WidthMm;
    double HeightMm;
};

// Sizes: the layout's pixels, padded to a multiple of 4 wide; millimetres:
// those pixels at the resolution.
const FiguresCase FiguresCases[] = {
    {"defaults: fractional modules, nominal height read in single precision",
     "31.35", "22.85", "100", "300", 444, 307, 3.898, false, 100.0, 0.33, true, false, 37.592, 25.993},
    {"the suggested width: whole 4-pixel modules, bars now short for 102.6 %",
     "32.17", "22.85", "100", "300", 452, 308, 4.000, true, 102.616, 0.33863, true, true, 38.269, 26.077},
    {"whole 1-pixel modules at 96 dpi", "31.35", "22.85", "80", "96", 116, 79, 0.998, true, 80.0, 0.264, true,
     false, 30.692, 20.902},
    {"magnification 50 %", "31.35", "22.85", "50", "300", 224, 154, 1.949, false, 50.0, 0.165, false, false,
     18.965, 13.039},
    {"magnification 250 %", "31.35", "22.85", "250", "300", 1104, 766, 9.744, false, 250.0, 0.825, false, false,
     93.472, 64.855},
    {"80 % typed as a width is in the range", "25.08", "18.28", "100", "300", 356, 246, 3.118, false, 80.0, 0.264,
     true, false, 30.141, 20.828},
    {"200 % by zoom is in the range", "31.35", "22.85", "200", "300", 884, 613, 7.795, false, 200.0, 0.66, true,
     false, 74.845, 51.901},
    {"bars shorter than the nominal height", "31.35", "15", "100", "300", 444, 214, 3.898, false, 100.0, 0.33,
     true, true, 37.592, 18.119},
    {"72 dpi: modules under a pixel", "31.35", "22.85", "100", "72", 108, 74, 0.935, false, 100.0, 0.33, true,
     false, 38.1, 26.106},
    {"1200 dpi", "31.35", "22.85", "100", "1200", 1764, 1226, 15.591, false, 100.0, 0.33, true, false, 37.338,
     25.950},
};

// Named in the test's name and its failures.
void PrintTo(const FiguresCase& c, std::ostream* out)
{
    *out << c.Name;
}

class BarcodeFiguresTable : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(BarcodeFiguresTable, GivesTheFiguresOfTheImage)
{
    const FiguresCase& c = GetParam();
    SCOPED_TRACE(c.Name);
    BarcodeFigures figures{};
    ASSERT_TRUE(ComputeBarcodeFigures(ReadSettings(c.Width, c.Height, c.Zoom, c.Dpi), &figures));
    EXPECT_EQ(figures.Digits, "0123456789012");
    EXPECT_EQ(figures.ImageWidthPx, c.ImageWidthPx);
    EXPECT_EQ(figures.ImageHeightPx, c.ImageHeightPx);
    // The tolerances are half a unit in the last decimal the table gives: three decimals here,
    // five for the X dimension.
    EXPECT_NEAR(figures.ModulePx, c.ModulePx, 0.0005);
    EXPECT_EQ(figures.WholePixelModules, c.WholePixelModules);
    EXPECT_NEAR(figures.MagnificationPercent, c.MagnificationPercent, 0.0005);
    EXPECT_NEAR(figures.XDimensionMm, c.XDimensionMm, 0.000005);
    EXPECT_EQ(figures.MagnificationInRetailRange, c.InRetailRange);
    EXPECT_EQ(figures.BarHeightTruncated, c.BarHeightTruncated);
    EXPECT_NEAR(figures.WidthMm, c.WidthMm, 0.0005);
    EXPECT_NEAR(figures.HeightMm, c.HeightMm, 0.0005);
}

// The pixel figures are the rendered image's, not a figure of their own.
TEST_P(BarcodeFiguresTable, SizeIsTheRenderedImagesSize)
{
    const FiguresCase& c = GetParam();
    SCOPED_TRACE(c.Name);
    const BarcodeSettings settings = ReadSettings(c.Width, c.Height, c.Zoom, c.Dpi);
    BarcodeFigures figures{};
    ASSERT_TRUE(ComputeBarcodeFigures(settings, &figures));
    BarcodeImage image{};
    ASSERT_TRUE(RenderOutputImage(settings, &image));
    EXPECT_EQ(figures.ImageWidthPx, image.Width);
    EXPECT_EQ(figures.ImageHeightPx, image.Height);
}

INSTANTIATE_TEST_SUITE_P(Settings, BarcodeFiguresTable, ::testing::ValuesIn(FiguresCases));

TEST(BarcodeFigures, NoFiguresWhereTheSettingsGiveNoImage)
{
    struct NoImageCase {
        const char* Name;
        BarcodeSettings Settings;
    };
    BarcodeSettings noValue = ReadSettings("31.35", "22.85", "100", "300");
    noValue.ValueText = "01234";
    // Each case spoils one thing in otherwise usable settings, apart from the oversized one: 1000
    // mm at 1000 % and 3000 dpi would be about 1.18 million pixels a side.
    const NoImageCase cases[] = {
        {"resolution 0", ReadSettings("31.35", "22.85", "100", "0")},
        {"width and height 0", ReadSettings("0", "0", "100", "300")},
        {"zoom 0", ReadSettings("31.35", "22.85", "0", "300")},
        {"larger than the raster limit", ReadSettings("1000", "1000", "1000", "3000")},
        {"a value shorter than 12 digits", noValue},
    };
    for (const NoImageCase& c : cases) {
        BarcodeFigures figures{};
        EXPECT_FALSE(ComputeBarcodeFigures(c.Settings, &figures)) << c.Name;
    }
}

} // namespace
