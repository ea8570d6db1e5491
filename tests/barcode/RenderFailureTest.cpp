#include "barcode/RenderBarcode.h"
#include "barcode/RenderFailure.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct FailureCase {
    const char* Name;
    const char* Value;
    double WidthMm;
    double HeightMm;
    double Dpi;
    RenderFailure Expected;
};

// Each refusal the renderer can meet with a working font, named after a real
// render; the font and memory cases need a process of their own (the
// command line's tests).
TEST(FindRenderFailure, NamesTheObstacleTheRendererMet)
{
    const FailureCase cases[] = {
        {"not a number", "012345678901", std::numeric_limits<double>::quiet_NaN(), 22.85, 300, RenderFailure::NoImageSize},
        {"negative", "012345678901", -31.35, 22.85, 300, RenderFailure::NoImageSize},
        {"zero resolution", "012345678901", 31.35, 22.85, 0, RenderFailure::NoPixels},
        {"zero size", "012345678901", 0, 0, 300, RenderFailure::NoPixels},
        {"above the limit", "012345678901", 313.5, 228.5, 3000, RenderFailure::TooLarge},
        {"short value", "01234", 31.35, 22.85, 300, RenderFailure::InvalidValue},
        {"no value", nullptr, 31.35, 22.85, 300, RenderFailure::InvalidValue},
        // The size comes first, as in the renderer.
        {"short value above the limit", "01234", 313.5, 228.5, 3000, RenderFailure::TooLarge},
    };
    for (const auto& c : cases) {
        BarcodeImage image{};
        EXPECT_FALSE(RenderBarcode(&image, c.Value, c.WidthMm, c.HeightMm, c.Dpi)) << c.Name;
        EXPECT_EQ(FindRenderFailure(image, c.Value, c.WidthMm, c.HeightMm, c.Dpi), c.Expected) << c.Name;
    }
}

} // namespace
