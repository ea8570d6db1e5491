#include "cli/CliOptions.h"
#include "cli/EscapeControlBytes.h"
#include "settings/DecimalText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool Validate(std::vector<std::string> arguments, BarcodeSettings* settings, std::string* error)
{
    CliOptions options;
    if (!ParseCliArguments(arguments, &options, error))
        return false;
    return ValidateCliOptions(options, settings, error);
}

TEST(CliOptions, DefaultsAreTheDialogsAndConvertLikeItsFields)
{
    BarcodeSettings settings{};
    std::string error;
    ASSERT_TRUE(Validate({"--output", "a.png"}, &settings, &error)) << error;
    EXPECT_EQ(settings.ValueText, "012345678901");
    EXPECT_EQ(settings.WidthMm, 31.349998474121094);   // the field's single-precision reading
    EXPECT_EQ(settings.HeightMm, static_cast<double>(22.849998f));
    EXPECT_EQ(settings.ZoomPercent, 100.0);
    EXPECT_EQ(settings.ImageDpi, 300.0);
    EXPECT_EQ(settings.BarWidthReductionMm, 0.0);
}

TEST(CliOptions, VectorFormatsAndTheBackgroundFlag)
{
    const struct {
        std::vector<std::string> Arguments;
        bool NoBackground;
    } cases[] = {
        {{"--output", "a.pdf"}, false},
        {{"--output", "a.SVG"}, false},
        {{"--no-background", "--output", "a.eps"}, true},
        {{"--output", "a.pdf", "--no-background"}, true},
    };
    for (const auto& c : cases) {
        CliOptions options;
        std::string error;
        ASSERT_TRUE(ParseCliArguments(c.Arguments, &options, &error)) << error;
        EXPECT_EQ(options.NoBackground, c.NoBackground);
        BarcodeSettings settings{};
        EXPECT_TRUE(ValidateCliOptions(options, &settings, &error)) << error;
    }
}

TEST(CliOptions, AcceptsBothSpellingsAndAValidThirteenthDigit)
{
    BarcodeSettings settings{};
    std::string error;
    ASSERT_TRUE(Validate({"--value=4006381333931", "--width", "40", "--zoom=250.5", "--dpi", "1200", "--height", ".5",
                          "--output=x.JPEG"},
                         &settings, &error))
        << error;
    EXPECT_EQ(settings.ValueText, "400638133393");
    EXPECT_EQ(settings.WidthMm, 40.0);
    EXPECT_EQ(settings.ZoomPercent, 250.5);
    EXPECT_EQ(settings.ImageDpi, 1200.0);
    EXPECT_EQ(settings.HeightMm, 0.5);
}

struct RefusalCase {
    std::vector<std::string> Arguments;
    const char* Says;   // a part of the message
};

TEST(CliOptions, RefusesWhatTheDialogWouldHaveGuessed)
{
    const RefusalCase cases[] = {
        {{"--value", "01234567890", "--output", "a.png"}, "12 digits"},
        {{"--value", "0123456789012a", "--output", "a.png"}, "12 digits"},
        {{"--value", "01234567890a", "--output", "a.png"}, "12 digits"},
        {{"--value", "4006381333932", "--output", "a.png"}, "the right one is 1 (4006381333931)"},
        {{"--width", "31,35", "--output", "a.png"}, "decimal number"},
        {{"--width", "-3", "--output", "a.png"}, "decimal number"},
        {{"--width", "1e3", "--output", "a.png"}, "decimal number"},
        {{"--width", "1.2.3", "--output", "a.png"}, "decimal number"},
        {{"--width", "", "--output", "a.png"}, "decimal number"},
        {{"--width", ".", "--output", "a.png"}, "decimal number"},
        {{"--width", "1000.004", "--output", "a.png"}, "between 0 and 1000"},
        {{"--zoom", "1001", "--output", "a.png"}, "between 0 and 1000"},
        {{"--dpi", "3000.5", "--output", "a.png"}, "between 0 and 3000"},
        {{"--height", "99999999999999999999999999999999999999999", "--output", "a.png"}, "between 0 and 1000"},
        {{}, "--output FILE is required"},
        {{"--output", "a.tif"}, "must end in .png, .jpg, .jpeg, .tga, .pdf, .svg or .eps"},
        {{"--no-background=yes", "--output", "a.pdf"}, "--no-background takes no value"},
        {{"--output", "a"}, "must end in"},
        {{"--output"}, "needs a value"},
        {{"--width", "--output", "out.png"}, "--width needs a value"},
        {{"--output", "--zoom", "50"}, "--output needs a value"},
        {{"--value", "-h", "--output", "a.png"}, "--value needs a value"},
        {{"--output", "a.png", "--dpi"}, "--dpi needs a value"},
        {{"--bar-width-reduction", "-0.01", "--output", "a.png"}, "decimal number"},
        {{"--bar-width-reduction", "1e-2", "--output", "a.png"}, "decimal number"},
        {{"--bar-width-reduction", "0,02", "--output", "a.png"}, "decimal number"},
        {{"--bar-width-reduction", "0.166", "--output", "a.png"},
         "--bar-width-reduction must lie between 0 and 0.165 (half a module at this width and zoom), not 0.166"},
        {{"--zoom", "50", "--bar-width-reduction", "0.1", "--output", "a.png"}, "between 0 and 0.082 "},
        {{"--width", "0", "--bar-width-reduction", "0.001", "--output", "a.png"}, "between 0 and 0 "},
        {{"--bar-width-reduction", "--output", "a.png"}, "--bar-width-reduction needs a value"},
        {{"--colour", "red"}, "unknown argument"},
        {{"--record-resolution=yes", "--output", "a.png"}, "--record-resolution takes no value"},
        {{"stray"}, "unknown argument"},
    };
    for (const auto& c : cases) {
        BarcodeSettings settings{};
        std::string error;
        EXPECT_FALSE(Validate(c.Arguments, &settings, &error)) << c.Says;
        EXPECT_NE(error.find(c.Says), std::string::npos) << error;
    }
}

// A file name that begins like an option is still possible, said plainly.
TEST(CliOptions, AValueLikeAnOptionTakesTheEqualsForm)
{
    CliOptions options;
    std::string error;
    ASSERT_TRUE(ParseCliArguments({"--output=--odd.png"}, &options, &error)) << error;
    EXPECT_EQ(options.OutputPath, "--odd.png");
    ASSERT_TRUE(ParseCliArguments({"--output", "-odd.png"}, &options, &error)) << error;
    EXPECT_EQ(options.OutputPath, "-odd.png");
}

TEST(EscapeControlBytes, EscapesControlBytesAndDeleteOnly)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain a.png", "plain a.png"},
        {"\x1b[2J", "\\x1b[2J"},
        {"a\nb\tc\rd", "a\\x0ab\\x09c\\x0dd"},
        {std::string("\0\x01\x1f\x7f", 4), "\\x00\\x01\\x1f\\x7f"},
        {" ~", " ~"},
        {"\xc3\xa9t\xc3\xa9.png", "\xc3\xa9t\xc3\xa9.png"},   // UTF-8 stays readable
        {"back\\slash \"quoted\"", "back\\slash \"quoted\""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(EscapeControlBytes(text), shown) << testing::PrintToString(text);
}

// Whatever the user typed comes back without a byte that a terminal obeys.
TEST(CliOptions, MessagesShowControlBytesEscaped)
{
    const RefusalCase cases[] = {
        {{"--col\x1b]0;owned\x07our"}, "unknown argument \"--col\\x1b]0;owned\\x07our\""},
        {{"--width", "3\x1b[2J", "--output", "a.png"}, "not \"3\\x1b[2J\""},
        {{"--value", "01234\n5678901", "--output", "a.png"}, "not \"01234\\x0a5678901\""},
        {{"--output", "a\x7f.tif"}, "format of \"a\\x7f.tif\""},
    };
    for (const auto& c : cases) {
        BarcodeSettings settings{};
        std::string error;
        EXPECT_FALSE(Validate(c.Arguments, &settings, &error));
        EXPECT_NE(error.find(c.Says), std::string::npos) << error;
        EXPECT_EQ(error.find_first_of(std::string("\0\x01\x07\x0a\x1b\x7f", 6)), std::string::npos) << error;
    }
}

TEST(CliOptions, TheResolutionIsRecordedOnlyWhenAsked)
{
    const std::vector<std::string> cases[] = {{"--output", "a.png"}, {"--record-resolution", "--output", "a.png"}};
    for (const auto& arguments : cases) {
        const bool asked = arguments.size() == 3;
        BarcodeSettings settings{};
        settings.RecordResolution = !asked;
        std::string error;
        ASSERT_TRUE(Validate(arguments, &settings, &error)) << error;
        EXPECT_EQ(settings.RecordResolution, asked);
    }
}

TEST(CliOptions, RangeLimitsThemselvesAreAccepted)
{
    BarcodeSettings settings{};
    std::string error;
    EXPECT_TRUE(Validate({"--width", "1000", "--height", "0", "--zoom", "0", "--dpi", "3000", "--output", "a.tga"},
                         &settings, &error))
        << error;
}

struct ReductionCase {
    std::vector<std::string> Arguments;
    const char* ReductionText;
};

// Half a module of the zoomed width is the limit, typed as the refusal shows
// it, however the single-precision width rounds; the reduction is not zoomed.
// A reading a hair above the limit becomes the limit.
TEST(CliOptions, BarWidthReductionUpToHalfAModuleOfTheZoomedWidth)
{
    const ReductionCase cases[] = {
        {{}, "0.02"},
        {{}, "0"},
        {{}, "0.165"},
        {{"--zoom", "200"}, "0.33"},
        {{"--width", "7"}, "0.036"},
        {{"--width", "1000", "--zoom", "1000"}, "26.315"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Arguments) + " " + c.ReductionText);
        std::vector<std::string> arguments = c.Arguments;
        arguments.insert(arguments.end(), {"--bar-width-reduction", c.ReductionText, "--output", "a.png"});
        BarcodeSettings settings{};
        std::string error;
        ASSERT_TRUE(Validate(arguments, &settings, &error)) << error;
        const double halfModule = ZoomedWidthMm(settings) / 190;
        EXPECT_EQ(settings.BarWidthReductionMm, std::min<double>(ParseDecimal(c.ReductionText, 0.0f, 0), halfModule));
        EXPECT_NEAR(settings.BarWidthReductionMm, std::stod(c.ReductionText), 1e-7 * (1 + std::stod(c.ReductionText)));
    }
}

} // namespace
