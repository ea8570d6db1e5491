#include "barcode/BarcodeLayout.h"
#include "barcode/GlyphCache.h"
#include "barcode/RenderBarcode.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct CornerCase {
    const char* Name;
    const char* Value;
    double WidthMm;
    double HeightMm;
    double Dpi;
    double ReductionMm;
    std::int32_t MaxWidth;
    std::int32_t MaxHeight;
};

// Whether the corner holds exactly the top-left pixels of the whole render.
::testing::AssertionResult IsCornerOf(const BarcodeImage& corner, const BarcodeImage& whole, std::int32_t width,
                                      std::int32_t height)
{
    if (corner.Width != width || corner.Height != height || !corner.Pixels)
        return ::testing::AssertionFailure() << "the corner is " << corner.Width << " x " << corner.Height
                                             << ", not " << width << " x " << height;
    for (std::int32_t y = 0; y < height; ++y)
        if (!std::equal(PixelAt(corner, 0, y), PixelAt(corner, 0, y) + std::int64_t{width} * 3, PixelAt(whole, 0, y)))
            return ::testing::AssertionFailure() << "row " << y << " differs";
    return ::testing::AssertionSuccess();
}

// The frame shows the corner as if the whole image were behind it: in every
// shape the frame cuts it (across the bars, the digits, the guards, along a
// glyph's edge), with and without print gain, also with the value too short.
TEST(RenderBarcodeCorner, HoldsTheWholeRendersTopLeftPixels)
{
    const CornerCase cases[] = {
        {"fits", "012345678901", 31.35, 22.85, 72, 0, 400, 300},
        {"exactly", "012345678901", 31.35, 22.85, 72, 0, 108, 74},
        {"narrower", "012345678901", 31.35, 22.85, 300, 0, 300, 400},
        {"lower", "012345678901", 31.35, 22.85, 300, 0, 500, 200},
        {"cuts the digits", "590123412345", 31.35, 22.85, 300, 0, 250, 290},
        {"cuts a glyph", "590123412345", 31.35, 22.85, 300, 0, 57, 307},
        {"bars only", "012345678901", 62.7, 45.7, 600, 0, 480, 350},
        {"no bars", "012345678901", 31.35, 0, 300, 0, 200, 40},
        {"print gain", "012345678901", 31.35, 22.85, 600, 0.05, 450, 320},
        {"one pixel", "012345678901", 31.35, 22.85, 300, 0, 1, 1},
        {"short value", "01234567890", 31.35, 22.85, 300, 0, 100, 100},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        BarcodeImage whole{};
        const bool wholeDrawn =
            RenderBarcodeWithReduction(&whole, c.Value, c.WidthMm, c.HeightMm, c.Dpi, c.ReductionMm);
        BarcodeImage corner{};
        const bool cornerDrawn = RenderBarcodeCorner(&corner, c.Value, c.WidthMm, c.HeightMm, c.Dpi, c.ReductionMm,
                                                     c.MaxWidth, c.MaxHeight);
        EXPECT_EQ(wholeDrawn, std::string(c.Value).size() == 12) << "the fixture draws no symbol";
        EXPECT_EQ(cornerDrawn, wholeDrawn);
        EXPECT_TRUE(IsCornerOf(corner, whole, std::min(c.MaxWidth, whole.Width), std::min(c.MaxHeight, whole.Height)));
        // A second render into the same record reuses it and draws the same.
        RenderBarcodeCorner(&corner, c.Value, c.WidthMm, c.HeightMm, c.Dpi, c.ReductionMm, c.MaxWidth, c.MaxHeight);
        EXPECT_TRUE(IsCornerOf(corner, whole, std::min(c.MaxWidth, whole.Width), std::min(c.MaxHeight, whole.Height)));
    }
}

// The corner of a symbol far larger than the frame costs the frame's pixels:
// digits out of sight are never rendered, and settings whose whole image
// exceeds the raster limit fail as the whole render does.
TEST(RenderBarcodeCorner, RendersNothingOutOfSight)
{
    const std::size_t budget = SetGlyphCacheBudget(0);   // drops every kept glyph
    SetGlyphCacheBudget(budget);
    BarcodeImage corner{};
    ASSERT_TRUE(RenderBarcodeCorner(&corner, "012345678901", 31.35, 22.85, 300, 0, 400, 200));
    EXPECT_EQ(CachedGlyphBytes(), 0u) << "a digit below the corner was rendered";
    ASSERT_TRUE(RenderBarcodeCorner(&corner, "012345678901", 31.35, 22.85, 300, 0, 400, 300));
    EXPECT_GT(CachedGlyphBytes(), 0u) << "the digits in sight were not drawn";

    // 3000 dpi at 490 %: 21600 x 15000 pixels, nearly a gigabyte whole.
    ASSERT_TRUE(RenderBarcodeCorner(&corner, "012345678901", 31.35 * 4.9, 22.85 * 4.9, 3000, 0, 640, 480));
    EXPECT_EQ(corner.Width, 640);
    EXPECT_EQ(corner.Height, 480);

    BarcodeLayout beyond{};
    ASSERT_TRUE(ComputeBarcodeLayout(1000, 1000, 3000, &beyond));
    ASSERT_GT(ImageBytes(beyond.ImageWidth, beyond.ImageHeight), MaxImageBytes);
    EXPECT_FALSE(RenderBarcodeCorner(&corner, "012345678901", 1000, 1000, 3000, 0, 640, 480));
    EXPECT_EQ(corner.Pixels, nullptr);
}

} // namespace
