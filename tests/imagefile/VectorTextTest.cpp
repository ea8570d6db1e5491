#include "imagefile/VectorText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct NumberCase {
    double Value;
    int Decimals;
    const char* Text;
};

TEST(AppendNumber, PlainDecimalsWithoutTrailingZerosOrNegativeZero)
{
    const NumberCase cases[] = {
        {0.0, 4, "0"},
        {-0.0, 4, "0"},
        {-0.00001, 4, "0"},        // rounds to zero: no "-0" for a reader to trip on
        {12.5, 4, "12.5"},
        {100.0, 5, "100"},
        {0.123456, 5, "0.12346"},
        {-3.25, 4, "-3.25"},
        {88.86614173228, 4, "88.8661"},
        {1.0e6, 4, "1000000"},     // never an exponent, which PDF cannot read
        {1.0e-9, 5, "0"},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        AppendNumber(&out, c.Value, c.Decimals);
        EXPECT_EQ(out, std::string("x") + c.Text) << c.Value;
    }
}

TEST(DecodeUtf8, ValidTextAndEveryKindOfDamage)
{
    const struct {
        const char* Text;
        std::u32string CodePoints;
    } cases[] = {
        {"A\xC3\xA9", U"A\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC3", U"\uFFFD"},                     // cut short at the end
        {"\xC3(", U"\uFFFD("},                   // the breaking byte is kept
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong lead bytes start nothing
        {"\xE0\x80\xAF", U"\uFFFD"},             // overlong three-byte form
        {"\xED\xA0\x80", U"\uFFFD"},             // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD"},         // beyond U+10FFFF
        {"\x80x", U"\uFFFDx"},                   // a stray continuation byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeUtf8(c.Text), c.CodePoints) << c.Text;
}

TEST(VectorTextEscapes, EachFormatsDelimitersAndControls)
{
    EXPECT_EQ(EscapeXmlText("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e'f");
    EXPECT_EQ(EscapeXmlText("line\nbreak\x01"), "line break ");
    EXPECT_EQ(EscapeXmlText("\xC2\xA9 \xFF"), "\xC2\xA9 \xEF\xBF\xBD");

    EXPECT_EQ(FormatPdfTextString("EAN-13 (x) \\ y"), "(EAN-13 \\(x\\) \\\\ y)");
    EXPECT_EQ(FormatPdfTextString("a\rb"), "(a\\015b)");
    EXPECT_EQ(FormatPdfTextString("\xC2\xA9 A"), "<FEFF00A900200041>");
    EXPECT_EQ(FormatPdfTextString("\xF0\x9F\x98\x80"), "<FEFFD83DDE00>");

    EXPECT_EQ(FormatCommentText("two\r\nlines"), "two  lines");
}

} // namespace
