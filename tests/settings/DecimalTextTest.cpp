/*
 * Pins down the two conversions between field texts and floats. The parser is held to exact float
 * results, including for malformed texts, and the formatter to exact strings; a last test sends a
 * sweep of values through both. Exact comparison is the point here: a change in the order of the
 * arithmetic can move a result by one float step and fail a case.
 */
#include "settings/DecimalText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The table shows a lenient parser: a comma is skipped and not taken as a decimal point (31,35
// gives 3135), a minus counts even after the digits, further points are ignored, and letters other
// than the exponent's e are passed over.
struct ParseCase {
    const char* Text;
    float Expected;
};

// Values as single-precision arithmetic gives them, step by step: the field
// texts must read back the same everywhere.
const ParseCase ParseCases[] = {
    {"", 0.0f},
    {"31.35", 31.349998474121094f},
    {"12abc", 12.0f},
    {"31,35", 3135.0f},
    {"5-", -5.0f},
    {"--3", -3.0f},
    {"1.2.3", 1.23f},
    {"1e3", 1000.0f},
    {"1e-3", 0.001f},
    {"1.5e2", 150.0f},
    {"1e2.5", 1e25f},
    {"e5", 0.0f},
    {"+7", 7.0f},
    {" 72 ", 72.0f},
    {".5", 0.5f},
    {"abc", 0.0f},
};

TEST(ParseDecimal, ReadsFieldTextsBitExactly)
{
    for (const auto& c : ParseCases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseDecimal(c.Text, 0.0f, 0), c.Expected);
    }
}

TEST(ParseDecimal, ThirtyOneThirtyFiveIsOneStepBelowNearestFloat)
{
    const float parsed = ParseDecimal("31.35", 0.0f, 0);
    // The next float above the parsed value is the one the compiler gives for 31.35f, so the two
    // differ by exactly one step.
    EXPECT_EQ(std::nextafter(parsed, 100.0f), 31.35f);
    EXPECT_EQ(static_cast<double>(parsed), 31.349998474121094);
}

TEST(ParseDecimal, OverflowNullAndLengthLimit)
{
    EXPECT_TRUE(std::isinf(ParseDecimal("1e99", 0.0f, 0)));
    // A null text returns the fallback, whereas an empty text gives 0.
    EXPECT_EQ(ParseDecimal(nullptr, 4.5f, 0), 4.5f);
    EXPECT_EQ(ParseDecimal("12345", 0.0f, 3), 123.0f);
}

struct FormatCase {
    float Value;
    int Decimals;
    bool Force;
    const char* Expected;
};

const FormatCase FormatCases[] = {
    {31.35f, 2, false, "31.35"},
    {22.85f, 2, false, "22.85"},
    {31.3f, 2, false, "31.3"},
    {1000.0f, 2, false, "1000"},
    {0.0f, 2, false, "0"},
    {100.0f, 0, false, "100"},
    {12.5f, 0, false, "13"},
    {123.456f, 2, false, "123.46"},
    {0.1f, 2, false, "0.1"},
    {-0.25f, 2, false, "-0.25"},
    {8.0433f, 2, false, "8.04"},
    {0.0804f, 2, false, "8.04e-2"},
    {9.996f, 2, false, "10"},
    {0.996f, 2, false, "1"},
    {0.5f, 0, false, "1"},
    {0.125f, 2, false, "0.12"},
    {2000000.0f, 2, false, "2.00e6"},
    {2000000.0f, 0, false, "2e6"},
    {std::numeric_limits<float>::infinity(), 2, false, "inf"},
    {-std::numeric_limits<float>::infinity(), 0, false, "-inf"},
    {std::numeric_limits<float>::quiet_NaN(), 2, false, "nan"},
    {-std::numeric_limits<float>::quiet_NaN(), 2, false, "nan"},
    {31.3f, 2, true, "31.30"},
    {0.0f, 2, true, "0.00"},
    {32.17333f, 2, false, "32.17"},
    {33.51389f, 2, false, "33.51"},
    {300.0f, 0, false, "300"},
    // Denormals: the power of ten they are divided by is itself no longer a
    // normal float, and must not bend the mantissa.
    {std::numeric_limits<float>::denorm_min(), 2, false, "1.40e-45"},
    {6 * std::numeric_limits<float>::denorm_min(), 2, false, "8.41e-45"},
    {1e-40f, 2, false, "1.00e-40"},
    {std::numeric_limits<float>::min(), 3, false, "1.175e-38"},
    {std::numeric_limits<float>::max(), 2, false, "3.40e38"},
};

TEST(FormatDecimal, WritesCompactTexts)
{
    for (const auto& c : FormatCases) {
        SCOPED_TRACE(std::string(c.Expected));
        EXPECT_EQ(FormatDecimal(c.Value, c.Decimals, c.Force, '.'), c.Expected);
    }
}

TEST(FormatDecimal, UsesTheGivenSeparator)
{
    // Such a text does not survive ParseDecimal, which would read 3135, so the round trip below
    // writes a point.
    EXPECT_EQ(FormatDecimal(31.35f, 2, false, ','), "31,35");
}

// What the dialog writes must read back as the value it meant, to two
// decimals: a whole sweep of widths through both conversions.
TEST(FormatDecimal, RoundTripsThroughParseDecimal)
{
    // Steps of 7 share no factor with 100, so the sweep meets all pairs of decimals on its way
    // from 0 to 999.95.
    for (int hundredths = 0; hundredths <= 100000; hundredths += 7) {
        const float value = static_cast<float>(hundredths) / 100.0f;
        const std::string text = FormatDecimal(value, 2, false, '.');
        // Half a hundredth for the rounding, plus a little for single-precision error.
        EXPECT_NEAR(ParseDecimal(text.c_str(), 0.0f, 0), value, 0.0051f) << text;
    }
}

} // namespace
