// What a render allocates, measured in a child process with its address
// space capped or its resident memory followed: Linux-only.
#include "barcode/BarcodeLayout.h"
#include "barcode/GlyphCache.h"
#include "barcode/RenderBarcode.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr double DefaultWidthMm = 31.35;
constexpr double DefaultHeightMm = 22.85;
constexpr const char* DefaultValue = "012345678901";

// More than a refused render needs, far less than any of the rasters below.
constexpr std::uint64_t RefusalAddressSpace = std::uint64_t{256} << 20;

TEST(RenderBarcode, HugeSettingsFailAtOnceWithoutAllocating)
{
    // Zoom 1000 % at 3000 dpi: several gigabytes, far above the raster limit.
    const double W = DefaultWidthMm * 10, H = DefaultHeightMm * 10, D = 3000;
    // Refused before any attempt at the raster: in a child that has no room
    // for it, no allocation fails.
    const CappedRun run = RunWithinAddressSpace(RefusalAddressSpace, [&] {
        BarcodeImage image{};
        const bool rendered = RenderBarcode(&image, DefaultValue, W, H, D);
        ReleaseBarcodeImage(&image);
        return rendered;
    });
    ASSERT_TRUE(run.Ran);
    EXPECT_FALSE(run.Result);
    ASSERT_FALSE(run.MemoryRefused) << "the render tried to allocate the raster";
    BarcodeImage image{};
    EXPECT_FALSE(RenderBarcode(&image, DefaultValue, W, H, D));
    EXPECT_EQ(image.Pixels, nullptr);
    EXPECT_GT(image.Width, 40000);
    ReleaseBarcodeImage(&image);

    for (double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 1e300}) {
        EXPECT_FALSE(RenderBarcode(&image, DefaultValue, bad, DefaultHeightMm, 300));
        EXPECT_EQ(image.Pixels, nullptr);
    }
}

TEST(RenderBarcode, NegativeSizesFailAtOnceWithoutAllocating)
{
    struct Case {
        double W, H, D;
    };
    // The first is a raster of a few rows under digits 12 000 pixels tall,
    // more than a gigabyte of glyphs.
    for (const Case c : {Case{1000, -98.2, 3000}, Case{-DefaultWidthMm, DefaultHeightMm, -300}}) {
        SCOPED_TRACE(testing::Message() << c.W << " " << c.H << " " << c.D);
        const CappedRun run = RunWithinAddressSpace(RefusalAddressSpace, [&] {
            BarcodeImage image{};
            const bool rendered = RenderBarcode(&image, DefaultValue, c.W, c.H, c.D);
            ReleaseBarcodeImage(&image);
            return rendered;
        });
        ASSERT_TRUE(run.Ran);
        EXPECT_FALSE(run.Result);
        ASSERT_FALSE(run.MemoryRefused) << "the render tried to allocate the raster or the glyphs";
        BarcodeImage image{};
        EXPECT_FALSE(RenderBarcode(&image, DefaultValue, c.W, c.H, c.D));
        EXPECT_EQ(image.Pixels, nullptr);
    }
}

// What a render holds beside its raster and its glyphs, with the
// allocator's thresholds pinned: the font library's buffers and the
// allocator's bookkeeping. Less than what the two of the largest glyph
// allow for, measured: the whole render took 2 MB beside its raster.
constexpr std::int64_t MemoryBesideWhatTheRenderHolds = std::int64_t{4} << 20;

std::int64_t RasterBytes(double W, double H, double D)
{
    BarcodeLayout layout{};
    if (!ComputeBarcodeLayout(W, H, D, &layout))
        return -1;
    return ImageStride(layout.ImageWidth) * layout.ImageHeight;
}

// Digits thousands of pixels high, each tens of megabytes as a glyph, on a
// raster just under the limit: the glyphs must not add up beside it. The
// render holds its raster, the glyphs the cache counts, and one glyph being
// drawn with the font library's rendering of it.
TEST(RenderBarcode, LargeDigitsAddLittleToTheRaster)
{
    if (!MemoryFiguresAreMeaningful())
        GTEST_SKIP() << "resident memory is not measurable under the sanitizers";
    const double W = 466.6, H = 0, D = 3000;
    const std::int64_t raster = RasterBytes(W, H, D);
    ASSERT_GT(raster, 0);
    ASSERT_LE(static_cast<std::uint64_t>(raster), MaxImageBytes);
    BarcodeLayout layout{};
    ASSERT_TRUE(ComputeBarcodeLayout(W, H, D, &layout));
    // Found here, so that the face is open before the measurement starts.
    const std::int64_t drawnGlyph = 2 * LargestDigitGlyphBytes(layout.FontHeight);
    ASSERT_GT(drawnGlyph, 0);

    void* shared = mmap(nullptr, sizeof(std::int64_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* cachedGlyphs = new (shared) std::int64_t{0};
    const std::int64_t growth = MeasurePeakMemoryGrowth([&] {
        BarcodeImage image{};
        if (!RenderBarcode(&image, DefaultValue, W, H, D))
            _exit(1);
        *cachedGlyphs = static_cast<std::int64_t>(CachedGlyphBytes());
    });
    const std::int64_t cached = *cachedGlyphs;
    munmap(shared, sizeof(std::int64_t));
    ASSERT_GE(growth, 0) << "the render failed or ran out of memory";
    EXPECT_LE(cached, static_cast<std::int64_t>(DefaultGlyphCacheBytes));
    EXPECT_LE(growth, raster + cached + drawnGlyph + MemoryBesideWhatTheRenderHolds)
        << "peak growth " << growth << " bytes; the raster " << raster << ", the cached glyphs " << cached
        << ", a glyph drawn " << drawnGlyph;
    std::printf("peak growth %lld bytes: the raster %lld, cached glyphs %lld, a glyph drawn %lld, beyond those %lld\n",
                static_cast<long long>(growth), static_cast<long long>(raster), static_cast<long long>(cached),
                static_cast<long long>(drawnGlyph), static_cast<long long>(growth - raster - cached - drawnGlyph));
}

} // namespace
