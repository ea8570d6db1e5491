#include "barcode/DrawingContext.h"
#include "barcode/GlyphCache.h"
#include "barcode/RenderBarcode.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr const char* SymbolCharacters = "0123456789>";
constexpr std::int32_t Escapement = 1;

// Sets the cache's budget for one test and puts the old one back.
class GlyphCacheBudget {
public:
    explicit GlyphCacheBudget(std::size_t bytes) : previous_(SetGlyphCacheBudget(bytes)) {}
    ~GlyphCacheBudget() { SetGlyphCacheBudget(previous_); }
    GlyphCacheBudget(const GlyphCacheBudget&) = delete;
    GlyphCacheBudget& operator=(const GlyphCacheBudget&) = delete;

private:
    std::size_t previous_;
};

// From digits a few pixels high to ones thousands high, as a session of
// edits at the highest resolution visits them.
TEST(GlyphCache, HoldsNoMoreThanItsBudgetWhateverSizesAreDrawn)
{
    for (std::int32_t em = 8; em <= 4000; em += em / 3 + 1) {
        for (const char* c = SymbolCharacters; *c; ++c)
            ASSERT_NE(FindGlyph(em, Escapement, *c), nullptr) << em << " " << *c;
        EXPECT_LE(CachedGlyphBytes(), DefaultGlyphCacheBytes) << "em " << em;
    }
}

TEST(GlyphCache, KeepsSmallGlyphsAndDropsLargeOnesAfterUse)
{
    struct Case {
        std::int32_t Em;
        bool Kept;
    };
    // 37 pixels: the default symbol at 300 dpi; 5414: 466.6 mm at 3000 dpi.
    for (const Case c : {Case{9, true}, Case{37, true}, Case{364, true}, Case{5414, false}}) {
        SCOPED_TRACE(c.Em);
        const auto first = FindGlyph(c.Em, Escapement, '8');
        ASSERT_NE(first, nullptr);
        ASSERT_GT(first->Width, 0);
        EXPECT_EQ(first->Coverage.size(), static_cast<std::size_t>(first->Width) * static_cast<std::size_t>(first->Rows));
        EXPECT_EQ(first->Keep.empty(), !c.Kept);
        EXPECT_EQ(FindGlyph(c.Em, Escapement, '8') == first, c.Kept);
    }
}

TEST(GlyphCache, ABudgetOfNothingKeepsNothing)
{
    ASSERT_NE(FindGlyph(37, Escapement, '0'), nullptr);
    GlyphCacheBudget nothing(0);
    EXPECT_EQ(CachedGlyphBytes(), 0u);
    const auto glyph = FindGlyph(37, Escapement, '0');
    ASSERT_NE(glyph, nullptr);
    EXPECT_TRUE(glyph->Keep.empty());
    EXPECT_EQ(CachedGlyphBytes(), 0u);
}

std::vector<std::uint8_t> RasterBytes(const BarcodeImage& image)
{
    return {image.Pixels, image.Pixels + ImageStride(image.Width) * image.Height};
}

// A glyph drawn from its coverage alone must leave exactly the pixels that
// its kept form leaves: whole symbols, and one character cut by each edge of
// a small grey raster.
TEST(GlyphCache, GlyphsTooLargeToKeepDrawTheSamePixels)
{
    struct RenderCase {
        const char* Value;
        double W, H, D;
    };
    for (const RenderCase c : {RenderCase{"012345678901", 31.35, 22.85, 300}, RenderCase{"400638133393", 31.35, 22.85, 72},
                               RenderCase{"999999999999", 31.35, 0, 600}, RenderCase{"890123456789", 3, 50, 300}}) {
        SCOPED_TRACE(std::string(c.Value) + " " + std::to_string(c.W) + " " + std::to_string(c.D));
        BarcodeImage kept{};
        BarcodeImage dropped{};
        ASSERT_TRUE(RenderBarcode(&kept, c.Value, c.W, c.H, c.D));
        {
            GlyphCacheBudget nothing(0);
            ASSERT_TRUE(RenderBarcode(&dropped, c.Value, c.W, c.H, c.D));
        }
        EXPECT_EQ(RasterBytes(kept), RasterBytes(dropped));
    }

    constexpr std::int32_t Side = 40;
    constexpr std::uint8_t Grey = 0xC0;
    const GlyphFont font{30, Escapement};
    struct Position {
        std::int32_t X, Y;
        bool Inked;
    };
    for (const Position p : {Position{5, 5, true}, Position{-9, 5, true}, Position{5, -20, true},
                             Position{Side - 7, 5, true}, Position{5, Side - 12, true}, Position{Side - 7, Side - 12, true},
                             Position{-30, -40, false}, Position{Side + 2, 0, false}}) {
        SCOPED_TRACE(std::to_string(p.X) + "," + std::to_string(p.Y));
        std::vector<std::uint8_t> rasters[2];
        for (int k = 0; k < 2; ++k) {
            GlyphCacheBudget budget(k == 0 ? DefaultGlyphCacheBytes : 0);
            BarcodeImage image{};
            ASSERT_TRUE(CreateBarcodeImage(&image, Side, Side));
            ASSERT_NE(image.Pixels, nullptr);
            std::memset(image.Pixels, Grey, static_cast<std::size_t>(ImageStride(Side) * Side));
            EXPECT_TRUE(DrawCharacter(image.MemoryDC, font, p.X, p.Y, '8'));
            rasters[k] = RasterBytes(image);
        }
        EXPECT_EQ(rasters[0], rasters[1]);
        const bool inked = std::any_of(rasters[0].begin(), rasters[0].end(), [](std::uint8_t b) { return b != Grey; });
        EXPECT_EQ(inked, p.Inked);
    }
}

} // namespace
