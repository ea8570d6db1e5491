#include "barcode/BarcodeLayout.h"
#include "barcode/RenderBarcode.h"
#include "barcode/SymbolDrawing.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double DefaultWidthMm = 31.35;
constexpr double DefaultHeightMm = 22.85;
constexpr const char* DefaultValue = "012345678901";

// A bar as a raster row shows it: the columns of one run of black pixels.
struct Columns {
    std::int32_t Left;
    std::int32_t Right;   // one past the last
};

std::vector<Columns> DarkRuns(const BarcodeImage& image, std::int32_t row)
{
    std::vector<Columns> runs;
    for (std::int32_t x = 0; x < image.Width; ++x) {
        if (PixelAt(image, x, row)[0] != 0)
            continue;
        std::int32_t end = x;
        while (end < image.Width && PixelAt(image, end, row)[0] == 0)
            ++end;
        runs.push_back({x, end});
        x = end;
    }
    return runs;
}

std::string Describe(double W, double dpi, double reduction)
{
    return "width " + std::to_string(W) + " mm at " + std::to_string(dpi) + " dpi, reduction " +
        std::to_string(reduction) + " mm";
}

struct ReductionCase {
    double W;
    double Dpi;
    double ReductionMm;
};

// Reductions of less than half a pixel, of one and several pixels, half a
// module, and modules so narrow that bars of one pixel must stay one pixel.
// Every resolution gives a module at least a pixel, so that each bar is a
// run of its own in the raster.
const ReductionCase ReductionCases[] = {
    {DefaultWidthMm, 300, 0.02},  {DefaultWidthMm, 300, 0.05},  {DefaultWidthMm, 300, 0.1},
    {DefaultWidthMm, 300, 0.165}, {DefaultWidthMm, 600, 0.0423}, {DefaultWidthMm, 600, 0.13},
    {DefaultWidthMm, 1200, 0.1},  {DefaultWidthMm, 150, 0.165},  {DefaultWidthMm, 100, 0.165},
    {62.7, 203, 0.25},            {15.0, 600, 0.07},            {DefaultWidthMm, 2400, 0.0},
};

TEST(BarWidthReduction, EveryRasterBarLosesTheRoundedPixelsHalfFromEachSideNeverTheLastOne)
{
    for (const auto& c : ReductionCases) {
        SCOPED_TRACE(Describe(c.W, c.Dpi, c.ReductionMm));
        const double H = c.W * DefaultHeightMm / DefaultWidthMm;
        BarcodeImage plain{};
        BarcodeImage narrowed{};
        ASSERT_TRUE(RenderBarcode(&plain, DefaultValue, c.W, H, c.Dpi));
        ASSERT_TRUE(RenderBarcodeWithReduction(&narrowed, DefaultValue, c.W, H, c.Dpi, c.ReductionMm));
        ASSERT_EQ(plain.Width, narrowed.Width);
        ASSERT_EQ(plain.Height, narrowed.Height);

        const auto cut = static_cast<std::int32_t>(std::lround(c.ReductionMm * c.Dpi / 25.4));
        const auto before = DarkRuns(plain, 0);
        const auto after = DarkRuns(narrowed, 0);
        ASSERT_EQ(before.size(), 30u);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t k = 0; k < before.size(); ++k) {
            SCOPED_TRACE("bar " + std::to_string(k));
            const std::int32_t width = before[k].Right - before[k].Left;
            const std::int32_t taken = width > 1 ? std::min(cut, width - 1) : 0;
            EXPECT_EQ(after[k].Left, before[k].Left + taken / 2);
            EXPECT_EQ(after[k].Right, before[k].Right - (taken - taken / 2));
            EXPECT_GE(after[k].Right - after[k].Left, std::min(width, 1));
        }
    }
}

TEST(BarWidthReduction, NoneGivesTheSamePixels)
{
    for (double dpi : {72.0, 300.0, 1200.0}) {
        SCOPED_TRACE(dpi);
        BarcodeImage plain{};
        BarcodeImage unreduced{};
        ASSERT_TRUE(RenderBarcode(&plain, "400638133393", DefaultWidthMm, DefaultHeightMm, dpi));
        ASSERT_TRUE(RenderBarcodeWithReduction(&unreduced, "400638133393", DefaultWidthMm, DefaultHeightMm, dpi, 0.0));
        ASSERT_EQ(plain.Height, unreduced.Height);
        EXPECT_EQ(std::memcmp(plain.Pixels, unreduced.Pixels,
                              static_cast<std::size_t>(ImageStride(plain.Width) * plain.Height)),
                  0);
    }
}

// The raster's callers check the reduction; one that slips through must
// neither widen a bar nor take more than half a module.
TEST(BarWidthReduction, TheRasterTakesAReductionOutOfRangeAsItsNearestEnd)
{
    const double halfModule = DefaultWidthMm / 95.0 / 2.0;
    const std::pair<double, double> cases[] = {
        {-0.1, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
        {5.0, halfModule},
        {std::numeric_limits<double>::infinity(), halfModule},
    };
    for (const auto& [given, taken] : cases) {
        SCOPED_TRACE(given);
        BarcodeImage expected{};
        BarcodeImage image{};
        ASSERT_TRUE(RenderBarcodeWithReduction(&expected, DefaultValue, DefaultWidthMm, DefaultHeightMm, 600, taken));
        ASSERT_TRUE(RenderBarcodeWithReduction(&image, DefaultValue, DefaultWidthMm, DefaultHeightMm, 600, given));
        EXPECT_EQ(std::memcmp(expected.Pixels, image.Pixels,
                              static_cast<std::size_t>(ImageStride(image.Width) * image.Height)),
                  0);
    }
}

// The raster floors each module edge to a pixel; the shapes' edges, floored
// the same way, must give the raster's bar columns. An edge within a hair of
// a whole pixel may land on either side of it.
bool FloorsTo(double pixels, std::int32_t column)
{
    constexpr double Hair = 1e-6;
    return std::floor(pixels) == column || std::floor(pixels + Hair) == column || std::floor(pixels - Hair) == column;
}

struct AgreementCase {
    const char* Value;
    double W;
    double H;
    double Dpi;
};

// Default and zoomed symbols, low and high resolutions, and widths at which
// every module edge falls on a whole pixel (a module of 4 pixels at 300 dpi,
// of 3 at 96 dpi). A module keeps at least a pixel, so that each bar is a
// run of its own in the raster.
const AgreementCase AgreementCases[] = {
    {DefaultValue, DefaultWidthMm, DefaultHeightMm, 300},   {DefaultValue, DefaultWidthMm, DefaultHeightMm, 100},
    {"978020137962", 47.025, 34.275, 600},                  {"000000000000", 15.675, 11.425, 1200},
    {"999999999999", 95 * 4 * 25.4 / 300, 20.0, 300},       {"590123412345", 95 * 3 * 25.4 / 96, 20.0, 96},
    {"400638133393", 313.5, 228.5, 150},
};

TEST(SymbolGeometry, RasterBarsAreTheShapesFlooredToPixels)
{
    for (const auto& c : AgreementCases) {
        SCOPED_TRACE(std::string(c.Value) + ", " + Describe(c.W, c.Dpi, 0.0));
        SymbolDrawing drawing{};
        ASSERT_TRUE(DrawSymbolShapes(c.Value, c.W, c.H, 0.0, &drawing));
        BarcodeImage image{};
        ASSERT_TRUE(RenderBarcode(&image, c.Value, c.W, c.H, c.Dpi));
        BarcodeLayout layout{};
        ASSERT_TRUE(ComputeBarcodeLayout(c.W, c.H, c.Dpi, &layout));
        const double pixelsPerMm = c.Dpi / 25.4;

        EXPECT_EQ(layout.ImageHeight, static_cast<std::int32_t>(std::ceil(drawing.PageHeightMm * pixelsPerMm)));
        EXPECT_EQ(layout.ImageWidth, (static_cast<std::int32_t>(std::ceil(drawing.PageWidthMm * pixelsPerMm)) + 3) & ~3);
        const auto runs = DarkRuns(image, 0);
        ASSERT_EQ(runs.size(), drawing.Bars.size());
        for (std::size_t k = 0; k < runs.size(); ++k) {
            SCOPED_TRACE("bar " + std::to_string(k));
            const DrawingRect& bar = drawing.Bars[k];
            EXPECT_TRUE(FloorsTo(bar.Left * pixelsPerMm, runs[k].Left)) << bar.Left * pixelsPerMm << " " << runs[k].Left;
            EXPECT_TRUE(FloorsTo((bar.Left + bar.Width) * pixelsPerMm, runs[k].Right))
                << (bar.Left + bar.Width) * pixelsPerMm << " " << runs[k].Right;
            // Lengths round up to whole rows.
            const std::int32_t rows = static_cast<std::int32_t>(std::ceil(bar.Height * pixelsPerMm));
            EXPECT_TRUE(rows == layout.BarRows || rows == layout.GuardRows) << rows;
        }
    }
}

// With a reduction the raster floors the edges and rounds the reduction to
// whole pixels, an odd one off the right: each raster edge lies from a pixel
// and three quarters left of the shape's exact edge to a quarter right.
TEST(SymbolGeometry, NarrowedRasterBarsStayWithinTheirRoundingOfTheNarrowedShapes)
{
    for (const auto& c : ReductionCases) {
        SCOPED_TRACE(Describe(c.W, c.Dpi, c.ReductionMm));
        const double H = c.W * DefaultHeightMm / DefaultWidthMm;
        SymbolDrawing drawing{};
        ASSERT_TRUE(DrawSymbolShapes(DefaultValue, c.W, H, c.ReductionMm, &drawing));
        BarcodeImage image{};
        ASSERT_TRUE(RenderBarcodeWithReduction(&image, DefaultValue, c.W, H, c.Dpi, c.ReductionMm));
        const double pixelsPerMm = c.Dpi / 25.4;
        const auto runs = DarkRuns(image, 0);
        ASSERT_EQ(runs.size(), drawing.Bars.size());
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const DrawingRect& bar = drawing.Bars[k];
            // A bar the raster keeps at one pixel may be wider than its shape.
            if (runs[k].Right - runs[k].Left == 1 && bar.Width * pixelsPerMm < 1.5)
                continue;
            constexpr double Hair = 1e-6;
            const double leftOff = runs[k].Left - bar.Left * pixelsPerMm;
            const double rightOff = runs[k].Right - (bar.Left + bar.Width) * pixelsPerMm;
            EXPECT_TRUE(leftOff > -1.75 - Hair && leftOff <= 0.25 + Hair) << "bar " << k << ": " << leftOff;
            EXPECT_TRUE(rightOff > -1.75 - Hair && rightOff <= 0.25 + Hair) << "bar " << k << ": " << rightOff;
        }
    }
}

} // namespace
