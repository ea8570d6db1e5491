#include "barcode/BarcodeLayout.h"
#include "barcode/DrawingContext.h"
#include "barcode/Ean13.h"
#include "barcode/GlyphCache.h"
#include "barcode/RenderBarcode.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <limits>
#include <new>
#include <vector>


namespace {

constexpr double DefaultWidthMm = 31.35;
constexpr double DefaultHeightMm = 22.85;
constexpr const char* DefaultValue = "012345678901";

struct LayoutCase {
    double Dpi;
    std::int32_t Width, Height, FontHeight, BarRows, GuardRows, DigitRow;
    std::int32_t Module0Left, Module0Right, FirstDigitColumn, SecondDigitColumn;
};

// The default symbol at the default image and screen resolutions.
const LayoutCase LayoutCases[] = {
    {300, 444, 307, 37, 270, 289, 266, 42, 46, 11, 55},
    {72, 108, 74, 9, 65, 70, 64, 10, 11, 3, 14},
};

TEST(BarcodeLayout, DefaultSettingsGiveKnownFigures)
{
    for (const auto& c : LayoutCases) {
        SCOPED_TRACE(c.Dpi);
        BarcodeLayout layout{};
        ASSERT_TRUE(ComputeBarcodeLayout(DefaultWidthMm, DefaultHeightMm, c.Dpi, &layout));
        EXPECT_EQ(layout.ImageWidth, c.Width);
        EXPECT_EQ(layout.ImageHeight, c.Height);
        EXPECT_EQ(layout.FontHeight, c.FontHeight);
        EXPECT_EQ(layout.BarRows, c.BarRows);
        EXPECT_EQ(layout.GuardRows, c.GuardRows);
        EXPECT_EQ(layout.DigitRow, c.DigitRow);
        EXPECT_EQ(layout.ModuleLeft[0], c.Module0Left);
        EXPECT_EQ(layout.ModuleRight[0], c.Module0Right);
        EXPECT_EQ(layout.DigitColumns[0], c.FirstDigitColumn);
        EXPECT_EQ(layout.DigitColumns[1], c.SecondDigitColumn);
    }
}

TEST(BarcodeLayout, ModulesTileTheSymbolWithoutGaps)
{
    for (double dpi : {72.0, 96.0, 300.0, 600.0, 1200.0}) {
        BarcodeLayout layout{};
        ASSERT_TRUE(ComputeBarcodeLayout(DefaultWidthMm, DefaultHeightMm, dpi, &layout));
        for (std::size_t i = 1; i < layout.ModuleLeft.size(); ++i)
            EXPECT_EQ(layout.ModuleLeft[i], layout.ModuleRight[i - 1]) << dpi << " dpi, module " << i;
        EXPECT_LE(layout.ModuleRight[94], layout.ImageWidth);
        EXPECT_EQ(layout.ImageWidth % 4, 0);
    }
}

TEST(BarcodeLayout, RefusesSizesNoRasterCanHave)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double W, H, D;
    };
    for (const Case c : {Case{inf, 22.85, 300}, Case{31.35, inf, 300}, Case{31.35, 22.85, inf}, Case{nan, 22.85, 300},
                         Case{31.35, nan, 300}, Case{-31.35, 22.85, 300}, Case{1e12, 22.85, 3000},
                         Case{31.35, -1, 300}, Case{31.35, 22.85, -300}, Case{-31.35, 22.85, -300}}) {
        BarcodeLayout layout{};
        EXPECT_FALSE(ComputeBarcodeLayout(c.W, c.H, c.D, &layout)) << c.W << " " << c.H << " " << c.D;
    }
}

class RenderedDefault : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override { ASSERT_TRUE(RenderBarcode(&image, DefaultValue, DefaultWidthMm, DefaultHeightMm, GetParam())); }
    BarcodeImage image{};
};

TEST_P(RenderedDefault, EveryPixelIsAGreyWithEqualChannels)
{
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const std::uint8_t* p = PixelAt(image, x, y);
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "pixel " << x << "," << y;
        }
}

TEST_P(RenderedDefault, BarsFollowTheModulesFromTheTopEdge)
{
    BarcodeLayout layout{};
    ASSERT_TRUE(ComputeBarcodeLayout(DefaultWidthMm, DefaultHeightMm, GetParam(), &layout));
    Ean13Symbol symbol{};
    ASSERT_TRUE(EncodeEan13(DefaultValue, &symbol));
    for (int i = 0; i < 95; ++i) {
        const auto m = static_cast<std::size_t>(i);
        for (int x = layout.ModuleLeft[m]; x < layout.ModuleRight[m]; ++x) {
            const int rows = IsGuardModule(i) ? layout.GuardRows : layout.BarRows;
            const std::uint8_t top = *PixelAt(image, x, 0);
            const std::uint8_t bottom = *PixelAt(image, x, rows - 1);
            EXPECT_EQ(top, symbol.Modules[m] ? 0 : 255) << "module " << i << " column " << x;
            if (symbol.Modules[m]) {
                EXPECT_EQ(bottom, 0) << "module " << i << " column " << x;
                if (IsGuardModule(i)) {
                    EXPECT_EQ(*PixelAt(image, x, rows), 255) << "guard below its end, column " << x;
                }
            }
        }
    }
}

// Ink is any pixel darker than the paper: how dark a thin stroke comes out at
// a few pixels per em depends on the face's outlines and hinting, which differ
// between the faces fontconfig may substitute for Arial. Where the ink lies
// comes from the geometry alone.
bool IsInk(std::uint8_t pixel)
{
    return pixel < 255;
}

TEST_P(RenderedDefault, DigitsAppearInTheBandBelowTheBars)
{
    BarcodeLayout layout{};
    ASSERT_TRUE(ComputeBarcodeLayout(DefaultWidthMm, DefaultHeightMm, GetParam(), &layout));
    // Ink in each character's own slot of the band, below the guards' ends.
    for (std::size_t j = 0; j < layout.DigitColumns.size(); ++j) {
        const int from = layout.DigitColumns[j];
        const int to = std::min(image.Width, from + layout.FontHeight / 2);
        int ink = 0;
        for (int y = layout.GuardRows; y < image.Height; ++y)
            for (int x = from; x < to; ++x)
                ink += IsInk(*PixelAt(image, x, y));
        EXPECT_GT(ink, 0) << "character " << j;
    }
    // Nothing is drawn left of the first digit's cell.
    for (int y = layout.BarRows; y < image.Height; ++y)
        for (int x = 0; x < layout.DigitColumns[0]; ++x)
            ASSERT_EQ(*PixelAt(image, x, y), 255) << x << "," << y;
}

// Away from the bars, ink lies only in the characters' cells: from a cell's
// top row down, and no wider than the seven modules a digit stands for (an
// Arial digit is about three quarters of that).
TEST_P(RenderedDefault, InkOutsideTheBarsLiesInTheCharacterCells)
{
    BarcodeLayout layout{};
    Ean13Symbol symbol{};
    ASSERT_TRUE(ComputeBarcodeLayout(DefaultWidthMm, DefaultHeightMm, GetParam(), &layout));
    ASSERT_TRUE(EncodeEan13(DefaultValue, &symbol));
    std::vector<int> barRows(static_cast<std::size_t>(image.Width), 0);
    for (int i = 0; i < 95; ++i) {
        const auto m = static_cast<std::size_t>(i);
        if (symbol.Modules[m])
            for (int x = layout.ModuleLeft[m]; x < layout.ModuleRight[m]; ++x)
                barRows[static_cast<std::size_t>(x)] = IsGuardModule(i) ? layout.GuardRows : layout.BarRows;
    }
    const double moduleWidth = (layout.ModuleRight[94] - layout.ModuleLeft[0]) / 95.0;
    const int cellWidth = static_cast<int>(std::ceil(7 * moduleWidth));
    const auto inACell = [&](int x) {
        return std::any_of(layout.DigitColumns.begin(), layout.DigitColumns.end(),
                           [&](int column) { return x >= column && x < column + cellWidth; });
    };
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            if (y < barRows[static_cast<std::size_t>(x)] || !IsInk(*PixelAt(image, x, y)))
                continue;
            ASSERT_GE(y, layout.DigitRow) << "ink above the characters at " << x << "," << y;
            ASSERT_TRUE(inACell(x)) << "ink between the characters at " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, RenderedDefault, ::testing::Values(72.0, 150.0, 300.0, 600.0));

TEST(RenderBarcode, ReusesTheImageWhenThePixelSizeIsUnchanged)
{
    BarcodeImage image{};
    ASSERT_TRUE(RenderBarcode(&image, DefaultValue, DefaultWidthMm, DefaultHeightMm, 300));
    const std::uint8_t* const firstPixels = image.Pixels;
    const std::vector<std::uint8_t> pixels(image.Pixels, image.Pixels + 444 * 307 * 3);

    ASSERT_TRUE(RenderBarcode(&image, DefaultValue, DefaultWidthMm, DefaultHeightMm, 300));
    EXPECT_EQ(image.Pixels, firstPixels);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), image.Pixels));

    ASSERT_TRUE(RenderBarcode(&image, "400638133393", DefaultWidthMm, DefaultHeightMm, 300));
    EXPECT_EQ(image.Pixels, firstPixels);

    ASSERT_TRUE(RenderBarcode(&image, DefaultValue, DefaultWidthMm * 2, DefaultHeightMm * 2, 300));
    EXPECT_EQ(image.Width, 884);
}

TEST(RenderBarcode, ShortValueLeavesAWhiteImageOfFullSize)
{
    BarcodeImage image{};
    EXPECT_FALSE(RenderBarcode(&image, "01234567890", DefaultWidthMm, DefaultHeightMm, 300));
    ASSERT_NE(image.Pixels, nullptr);
    EXPECT_EQ(image.Width, 444);
    EXPECT_EQ(image.Height, 307);
    for (std::size_t i = 0; i < 444u * 307u * 3u; ++i)
        ASSERT_EQ(image.Pixels[i], 255);
    EXPECT_FALSE(RenderBarcode(nullptr, DefaultValue, DefaultWidthMm, DefaultHeightMm, 300));
}

TEST(RenderBarcode, ZeroSizeFailsWithoutPixels)
{
    BarcodeImage image{};
    EXPECT_FALSE(RenderBarcode(&image, DefaultValue, 0, 0, 300));   // zoom 0 %
    EXPECT_EQ(image.Pixels, nullptr);
    EXPECT_EQ(image.Width, 0);
    EXPECT_EQ(image.Height, 0);
    // The same size again fails without a new attempt; another size recovers.
    EXPECT_FALSE(RenderBarcode(&image, DefaultValue, 0, 0, 300));
    EXPECT_TRUE(RenderBarcode(&image, DefaultValue, DefaultWidthMm, DefaultHeightMm, 72));
}

TEST(RenderBarcode, ZeroBarHeightLeavesGuardsAndDigits)
{
    BarcodeImage image{};
    ASSERT_TRUE(RenderBarcode(&image, DefaultValue, DefaultWidthMm, 0, 300));
    BarcodeLayout layout{};
    ASSERT_TRUE(ComputeBarcodeLayout(DefaultWidthMm, 0, 300, &layout));
    EXPECT_EQ(layout.BarRows, 0);
    EXPECT_LE(layout.DigitRow, 0);
    EXPECT_EQ(*PixelAt(image, layout.ModuleLeft[0], 0), 0);   // start guard
    EXPECT_EQ(*PixelAt(image, layout.ModuleLeft[5], 0), 255); // a normal bar is gone
}

TEST(RenderBarcode, ZoomDoublesEveryLength)
{
    BarcodeLayout single{};
    BarcodeLayout twice{};
    ASSERT_TRUE(ComputeBarcodeLayout(DefaultWidthMm, DefaultHeightMm, 300, &single));
    ASSERT_TRUE(ComputeBarcodeLayout(DefaultWidthMm * 2, DefaultHeightMm * 2, 300, &twice));
    EXPECT_NEAR(twice.ImageHeight, 2 * single.ImageHeight, 2);
    EXPECT_NEAR(twice.BarRows, 2 * single.BarRows, 2);
    EXPECT_NEAR(twice.FontHeight, 2 * single.FontHeight, 2);
    for (std::size_t i = 0; i < 95; ++i)
        EXPECT_NEAR(twice.ModuleLeft[i], 2 * single.ModuleLeft[i], 2) << i;
}

// The picture drawn the plain way, step by step: white paper, the 14
// characters, then every dark module as a bar from the top edge.
bool RenderReference(BarcodeImage* image, const char* value, double W, double H, double D)
{
    BarcodeLayout layout{};
    Ean13Symbol symbol{};
    if (!ComputeBarcodeLayout(W, H, D, &layout) || !EncodeEan13(value, &symbol))
        return false;
    CreateBarcodeImage(image, layout.ImageWidth, layout.ImageHeight);
    if (!image->Pixels)
        return false;
    std::memset(image->Pixels, 0xFF, static_cast<std::size_t>(ImageStride(image->Width) * image->Height));
    const GlyphFont font{layout.FontHeight, 1};
    for (std::size_t j = 0; j < 14; ++j)
        DrawCharacter(image->MemoryDC, font, layout.DigitColumns[j], layout.DigitRow, j < 13 ? symbol.Digits[j] : '>');
    for (int i = 0; i < 95; ++i) {
        const auto m = static_cast<std::size_t>(i);
        if (symbol.Modules[m])
            FillBar(image->Pixels, image->Width, std::min(IsGuardModule(i) ? layout.GuardRows : layout.BarRows, image->Height),
                    layout.ModuleLeft[m], layout.ModuleRight[m]);
    }
    return true;
}

TEST(RenderBarcode, SamePixelsAsThePlainWayOfDrawing)
{
    struct Case {
        const char* Value;
        double W, H, D;
    };
    const Case cases[] = {
        {"012345678901", 31.35, 22.85, 300}, {"400638133393", 31.35, 22.85, 72}, {"590123412345", 62.7, 45.7, 600},
        {"999999999999", 31.35, 0, 300},     {"000000000000", 31.35, 1, 300},    {"123456789012", 10, 3, 96},
        {"978020137962", 31.35, 0.2, 1200},  {"890123456789", 3, 50, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Value) + " " + std::to_string(c.W) + " " + std::to_string(c.H) + " " + std::to_string(c.D));
        BarcodeImage rendered{};
        BarcodeImage reference{};
        ASSERT_TRUE(RenderBarcode(&rendered, c.Value, c.W, c.H, c.D));
        ASSERT_TRUE(RenderReference(&reference, c.Value, c.W, c.H, c.D));
        ASSERT_EQ(rendered.Width, reference.Width);
        ASSERT_EQ(rendered.Height, reference.Height);
        const auto bytes = static_cast<std::size_t>(ImageStride(rendered.Width) * rendered.Height);
        EXPECT_TRUE(std::equal(rendered.Pixels, rendered.Pixels + bytes, reference.Pixels));
    }
}

} // namespace
