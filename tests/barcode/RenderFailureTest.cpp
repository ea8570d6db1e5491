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

// Each refusal the renderer can meet with a working font, as the renderer
// reports it; the font and
// memory cases need a process of their own (the command line's tests).
const FailureCase FailureCases[] = {
        {"not a number", "012345678901", std::numeric_limits<double>::quiet_NaN(), 22.85, 300, RenderFailure::NoImageSize},
        {"negative", "012345678901", -31.35, 22.85, 300, RenderFailure::NoImageSize},
        {"zero resolution", "012345678901", 31.35, 22.85, 0, RenderFailure::NoPixels},
        {"zero size", "012345678901", 0, 0, 300, RenderFailure::NoPixels},
        {"above the limit", "012345678901", 313.5, 228.5, 3000, RenderFailure::TooLarge},
        {"short value", "01234", 31.35, 22.85, 300, RenderFailure::InvalidValue},
        {"no value", nullptr, 31.35, 22.85, 300, RenderFailure::InvalidValue},
    {"a letter among the digits", "01234a678901", 31.35, 22.85, 300, RenderFailure::InvalidValue},
        // The size comes first, as in the renderer.
        {"short value above the limit", "01234", 313.5, 228.5, 3000, RenderFailure::TooLarge},
};

// Unlike every reason the enumeration has, so that a report left unwritten
// shows.
constexpr auto Unreported = static_cast<RenderFailure>(-1);

TEST(RenderBarcode, ReportsTheObstacleItMet)
{
    for (const auto& c : FailureCases) {
        SCOPED_TRACE(c.Name);
        BarcodeImage image{};
        RenderFailure failure = Unreported;
        EXPECT_FALSE(RenderBarcode(&image, c.Value, c.WidthMm, c.HeightMm, c.Dpi, &failure));
        EXPECT_EQ(failure, c.Expected);

        // Once more into the image the failure left, as a caller that reuses
        // its raster does.
        failure = Unreported;
        EXPECT_FALSE(RenderBarcode(&image, c.Value, c.WidthMm, c.HeightMm, c.Dpi, &failure));
        EXPECT_EQ(failure, c.Expected);

        // The corner meets the whole symbol's obstacles, never asking for
        // the whole symbol's memory.
        BarcodeImage corner{};
        failure = Unreported;
        EXPECT_FALSE(RenderBarcodeCorner(&corner, c.Value, c.WidthMm, c.HeightMm, c.Dpi, 0.0, 100, 100, &failure));
        EXPECT_EQ(failure, c.Expected);
    }
}

TEST(RenderBarcode, LeavesTheReportAloneOnSuccess)
{
    BarcodeImage image{};
    RenderFailure failure = Unreported;
    EXPECT_TRUE(RenderBarcode(&image, "012345678901", 31.35, 22.85, 300, &failure));
    EXPECT_EQ(failure, Unreported);
    EXPECT_TRUE(RenderBarcodeCorner(&image, "012345678901", 31.35, 22.85, 300, 0.0, 50, 50, &failure));
    EXPECT_EQ(failure, Unreported);
    // A corner of no pixels has nothing to draw into.
    EXPECT_FALSE(RenderBarcodeCorner(&image, "012345678901", 31.35, 22.85, 300, 0.0, 0, 50, &failure));
    EXPECT_EQ(failure, RenderFailure::NoPixels);
}

} // namespace
