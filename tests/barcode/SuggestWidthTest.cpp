#include "barcode/SuggestWidth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct SuggestCase {
    double Width, Zoom, Dpi;
    double Expected;
};

// Results exactly as the double arithmetic gives them: n pixels per module
// times 79629 over zoom x 0.33 x dpi.
const SuggestCase SuggestCases[] = {
    {31.35, 100, 300, 318516.0 / 9900.0},    // module 3.8976 px: n = 4
    {31.35, 100, 72, 79629.0 / 2376.0},      // module 0.935 px: n = 1
    {31.35, 200, 1200, 31.0 * 79629.0 / 79200.0},  // module 31.18 px: n = 31
    {1.0, 100, 72, 79629.0 / 2376.0},        // far below a pixel: widened to n = 1
};

TEST(SuggestWidthTest, GivesAWholeNumberOfPixelsPerModule)
{
    for (const SuggestCase& c : SuggestCases) {
        SCOPED_TRACE(c.Width);
        EXPECT_EQ(SuggestWidth(c.Width, c.Zoom, c.Dpi), c.Expected);
    }
}

TEST(SuggestWidthTest, ASuggestionIsItsOwnSuggestion)
{
    const double once = SuggestWidth(31.35, 100, 300);
    EXPECT_NEAR(SuggestWidth(once, 100, 300), once, 1e-12);
}

TEST(SuggestWidthTest, ZeroZoomOrResolutionGivesInfinity)
{
    EXPECT_EQ(SuggestWidth(31.35, 0, 300), std::numeric_limits<double>::infinity());
    EXPECT_EQ(SuggestWidth(31.35, 100, 0), std::numeric_limits<double>::infinity());
}

TEST(SuggestWidthTest, NotANumberWidthStillGivesOnePixelPerModule)
{
    EXPECT_EQ(SuggestWidth(std::nan(""), 100, 72), 79629.0 / 2376.0);
}

} // namespace
