/*
 * Checks how settings turn into the output image, without fixing any pixels in the test. Pairs of
 * different settings that describe the same symbol must render identically, which shows how zoom
 * and image resolution combine and that the screen resolution has no effect. Settings that cannot
 * give an image must be refused with the matching reason.
 */
#include "settings/OutputImage.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

BarcodeSettings MakeSettings(const char* value, double widthMm, double heightMm, double zoomPercent,
                             double imageDpi, double screenDpi)
{
    return {value, widthMm, heightMm, zoomPercent, imageDpi, screenDpi};
}

// Sizes are compared first, so that one byte count holds for both buffers. Two empty images count
// as equal without their pixel pointers being passed to memcmp.
bool SamePixels(const BarcodeImage& a, const BarcodeImage& b)
{
    if (a.Width != b.Width || a.Height != b.Height)
        return false;
    const auto bytes = static_cast<std::size_t>(ImageStride(a.Width) * a.Height);
    return bytes == 0 || std::memcmp(a.Pixels, b.Pixels, bytes) == 0;
}

// For example, 10 mm at 200 % and 150 dpi equals 10 mm at 100 % and 300 dpi, since 10 * 2 * 150 =
// 10 * 1 * 300.
struct SameImageCase {
    const char* Name;
    BarcodeSettings Settings;
    BarcodeSettings Equivalent;
};

// Pairs chosen so that the millimetres times the dots per inch come out
// bit-equal: the images must then match pixel for pixel.
const SameImageCase SameImageCases[] = {
    {"the preview's resolution plays no part",
     MakeSettings("012345678901", 31.35, 22.85, 100, 300, 72),
     MakeSettings("012345678901", 31.35, 22.85, 100, 300, 600)},
    {"the zoom scales width and height alike",
     MakeSettings("400638133393", 10, 10, 200, 150, 72),
     MakeSettings("400638133393", 10, 10, 100, 300, 72)},
    {"the zoom is a percentage",
     MakeSettings("400638133393", 40, 20, 25, 300, 72),
     MakeSettings("400638133393", 10, 5, 100, 300, 72)},
};

TEST(OutputImage, IsTheZoomedSymbolAtTheImageResolution)
{
    for (const SameImageCase& c : SameImageCases) {
        SCOPED_TRACE(c.Name);
        BarcodeImage image{};
        BarcodeImage equivalent{};
        ASSERT_TRUE(RenderOutputImage(c.Settings, &image));
        ASSERT_TRUE(RenderOutputImage(c.Equivalent, &equivalent));
        // Without this, two empty images would pass as the same.
        EXPECT_GT(image.Width, 0);
        EXPECT_TRUE(SamePixels(image, equivalent));
    }
}

struct RefusalCase {
    const char* Name;
    BarcodeSettings Settings;
    RenderFailure Expected;
};

// The second case keeps a usable screen resolution of 72, so it would fail if the renderer fell
// back on that when the image resolution is 0.
const RefusalCase RefusalCases[] = {
    {"zoom 0", MakeSettings("012345678901", 31.35, 22.85, 0, 300, 72), RenderFailure::NoPixels},
    {"image resolution 0 under a usable preview", MakeSettings("012345678901", 31.35, 22.85, 100, 0, 72),
     RenderFailure::NoPixels},
    {"short value", MakeSettings("01234", 31.35, 22.85, 100, 300, 72), RenderFailure::InvalidValue},
    {"beyond the size limit", MakeSettings("012345678901", 1000, 1000, 1000, 3000, 72), RenderFailure::TooLarge},
};

TEST(OutputImage, ARefusalIsExplainedForTheSameSettings)
{
    for (const RefusalCase& c : RefusalCases) {
        SCOPED_TRACE(c.Name);
        BarcodeImage image{};
        RenderFailure failure{};
        EXPECT_FALSE(RenderOutputImage(c.Settings, &image, &failure));
        EXPECT_EQ(failure, c.Expected);
    }
}

} // namespace
