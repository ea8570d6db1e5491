#include "app/DialogUnits.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogUnitsTest, AverageWidthIsHalfTheAdvancePerTwentySixLettersRounded)
{
    // 52 letters of 6.5 pixels on average: 338 / 26 = 13, (13 + 1) / 2 = 7.
    EXPECT_EQ(MeasureBaseUnits(338, 16).CharWidth, 7);
    EXPECT_EQ(MeasureBaseUnits(337, 16).CharWidth, 6);
    EXPECT_EQ(MeasureBaseUnits(338, 16).CharHeight, 16);
}

TEST(DialogUnitsTest, ConvertsWithRoundingToTheNearestPixel)
{
    const DialogBaseUnits units{7, 15};
    // The template's preview frame: 125 x 7 / 4 = 218.75, 5 x 15 / 8 = 9.375,
    // 250 x 7 / 4 = 437.5 (a half rounds up), 170 x 15 / 8 = 318.75.
    EXPECT_EQ(DialogUnitsToPixels(units, 125, 5, 250, 170), (PixelGeometry{219, 9, 438, 319}));
    EXPECT_EQ(DialogUnitsToPixels(units, 0, 0, 0, 0), (PixelGeometry{0, 0, 0, 0}));
    EXPECT_EQ(MultiplyDivide(-6, 1, 4), -2);   // -1.5: halves go away from zero
    EXPECT_EQ(MultiplyDivide(5, 3, 2), 8);
}

} // namespace
