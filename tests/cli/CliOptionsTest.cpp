/*
 * Checks how arguments become settings or a refusal, without starting the program. Arguments pass
 * through ParseCliArguments, which fills a CliOptions, and then ValidateCliOptions, which turns
 * that into BarcodeSettings; either step may fail and leave its message in the error string. Other
 * tests hold the help text to the ranges that validation accepts. The rest cover
 * EscapeControlBytes and HoldsControlCharacters, and that refusals quote what the user typed in
 * escaped form.
 */
#include "cli/BatchOptions.h"
#include "cli/CliOptions.h"
#include "cli/EscapeControlBytes.h"
#include "settings/DecimalText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs both steps as one. When parsing fails, settings stays as the caller left it and error holds
// the parser's message; otherwise result and message are those of validation.
bool Validate(std::vector<std::string> arguments, BarcodeSettings* settings, std::string* error)
{
    CliOptions options;
    if (!ParseCliArguments(arguments, &options, error))
        return false;
    return ValidateCliOptions(options, settings, error);
}

// The comparisons are exact on purpose. 31.35 and 22.85 have no exact binary form, and read in
// single precision they become 31.349998... and 22.849998..., which are then widened to double.
// Reading them directly as double would give other values and fail here.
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

// The flag works before or after --output, and an extension in capitals is accepted like one in
// small letters.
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
        // Parsed and validated separately, not through Validate, because the flag is looked up in
        // the CliOptions that Validate keeps to itself.
        ASSERT_TRUE(ParseCliArguments(c.Arguments, &options, &error)) << error;
        EXPECT_EQ(options.NoBackground, c.NoBackground);
        BarcodeSettings settings{};
        EXPECT_TRUE(ValidateCliOptions(options, &settings, &error)) << error;
    }
}

// A thirteenth digit is checked and then dropped, so ValueText holds twelve digits. For
// 400638133393 the digits in odd places sum to 20 and those in even places to 23; 20 + 3 x 23 =
// 89, and 1 brings it to 90. The numbers chosen are exact in binary, so they can be compared
// without a tolerance.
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

// Says is searched for anywhere in the message, so it need only hold the part that tells this
// refusal from others.
struct RefusalCase {
    std::vector<std::string> Arguments;
    const char* Says;   // a part of the message
};

TEST(CliOptions, RefusesWhatTheDialogWouldHaveGuessed)
{
    // Several rows fix finer rules. A range message repeats the number as typed, so "0.0" is not
    // shown as "0". An option followed by another option is reported as lacking its value, instead
    // of swallowing the next word. The reduction limit is cut to three decimals: a width of 0.001
    // mm allows about 0.000005 mm, which is shown as 0.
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
        {{"--width", "1000.004", "--output", "a.png"}, "--width must be above 0 and at most 1000, not 1000.004"},
        {{"--zoom", "1001", "--output", "a.png"}, "--zoom must be above 0 and at most 1000, not 1001"},
        {{"--dpi", "3000.5", "--output", "a.png"}, "--dpi must be above 0 and at most 3000, not 3000.5"},
        {{"--width", "0", "--output", "a.png"}, "--width must be above 0 and at most 1000, not 0"},
        {{"--zoom", "0.0", "--output", "a.png"}, "--zoom must be above 0 and at most 1000, not 0.0"},
        {{"--dpi", "0", "--output", "a.png"}, "--dpi must be above 0 and at most 3000, not 0"},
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
        {{"--width", "0.001", "--bar-width-reduction", "0.001", "--output", "a.png"}, "between 0 and 0 "},
        {{"--bar-width-reduction", "--output", "a.png"}, "--bar-width-reduction needs a value"},
        {{"--colour", "red"}, "unknown argument"},
        {{"--record-resolution=yes", "--output", "a.png"}, "--record-resolution takes no value"},
        {{"--no-record-resolution=1", "--output", "a.png"}, "--no-record-resolution takes no value"},
        {{"--output", "-"}, "--output - needs --format FORMAT, the format to write: png, jpg, jpeg, tga, pdf, svg or eps"},
        {{"--output", "-", "--format", "bmp"}, "--format takes png, jpg, jpeg, tga, pdf, svg or eps, not \"bmp\""},
        {{"--output", "-", "--format", ".png"}, "--format takes png"},
        {{"--output", "a.png", "--format", "png"}, "--format is used only with --batch and --output -"},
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
    // A word with a single dash that is no option is taken as the value even in the two-word form,
    // whereas the -h in the refusals above is not.
    ASSERT_TRUE(ParseCliArguments({"--output", "-odd.png"}, &options, &error)) << error;
    EXPECT_EQ(options.OutputPath, "-odd.png");
}

TEST(EscapeControlBytes, EscapesControlBytesAndDeleteOnly)
{
    // The cases sit on both sides of each limit: 0x1f and 0x7f are written out, while the space
    // (0x20) and the tilde (0x7e) stay. A backslash is not doubled, so the result is for reading
    // only and cannot be turned back into the original bytes. The string that starts with a null
    // byte needs its length given, or it would be empty.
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

// Characters a terminal obeys or that turn the text around, in UTF-8, come
// back written out; so do bytes that are not UTF-8 (0x9B alone is a control
// to an 8-bit terminal). Other UTF-8, however long its sequence, stays.
TEST(EscapeControlBytes, EscapesC1ControlsDirectionMarksAndBytesThatAreNotUtf8)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a\xc2\x85" "b", "a\\u0085b"},                   // next line
        {"\xc2\x9b" "31m", "\\u009B31m"},                  // the C1 control sequence introducer
        {"\xc2\x80\xc2\x9f\xc2\xa0", "\\u0080\\u009F\xc2\xa0"},   // C1's ends; no-break space stays
        {"gnp.\xe2\x80\xae" "exe", "gnp.\\u202Eexe"},       // right-to-left override
        {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad", "\\u202A\\u202B\\u202C\\u202D"},
        {"\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", "\\u2066\\u2067\\u2068\\u2069"},
        {"\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "\\u200E\\u200F\\u061C"},
        {"\xe2\x80\x8d\xe2\x80\xaf\xe2\x81\xa5", "\xe2\x80\x8d\xe2\x80\xaf\xe2\x81\xa5"},   // neighbours stay
        {"\xf0\x9f\x93\xa6 \xe4\xb8\xad", "\xf0\x9f\x93\xa6 \xe4\xb8\xad"},
        {"\x9b" "31m", "\\x9b31m"},                         // not UTF-8
        {"\xe9t\xe9", "\\xe9t\\xe9"},                     // Latin-1
        {"\xc0\x8a", "\\xc0\\x8a"},                      // an overlong line feed
        {"\xe2\x80", "\\xe2\\x80"},                      // cut short
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},             // a surrogate
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(EscapeControlBytes(text), shown) << testing::PrintToString(text);
}

// Narrower than the escaping above: a byte that is not UTF-8 does not count, so "\x9b.png" is
// answered with false although EscapeControlBytes would rewrite it. Such a byte does not end the
// search either, as the last case shows.
TEST(EscapeControlBytes, TellsWhichNamesHoldControlCharacters)
{
    const std::pair<std::string, bool> cases[] = {
        {"label.png", false},
        {"\xc3\xa9tiquette \xe4\xb8\xad.png", false},
        {"\xe9t\xe9.png", false},             // Latin-1: not UTF-8, not a control to us
        {"\x9b.png", false},
        {"a\tb.png", true},
        {"a\x7f.png", true},
        {"a\xc2\x85.png", true},
        {"a\xc2\x9b.png", true},
        {"a\xe2\x80\xae.png", true},
        {"a\xe2\x81\xa9.png", true},
        {"a\xe2\x80\x8f.png", true},
        {"a\xd8\x9c.png", true},
        {"\xe9\xe2\x80\xae.png", true},     // after a byte that is not UTF-8
    };
    for (const auto& [text, holds] : cases)
        EXPECT_EQ(HoldsControlCharacters(text), holds) << testing::PrintToString(text);
}

// Whatever the user typed comes back without a byte that a terminal obeys.
TEST(CliOptions, MessagesShowControlBytesEscaped)
{
    // One case for each way that typed text enters a message: an unknown argument, a number, the
    // barcode's value and a file name.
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
        // The length 6 keeps the leading null byte in the set; without it the string would end
        // there and the search could find nothing. The line feed is in the set too, so a message
        // must be a single line without a newline of its own.
        EXPECT_EQ(error.find_first_of(std::string("\0\x01\x07\x0a\x1b\x7f", 6)), std::string::npos) << error;
    }
}

// An empty argument (an unset shell variable) is a value left out by
// mistake: never the option left out, always a refusal that names it.
TEST(CliOptions, AnEmptyValueIsRefusedNamingItsOption)
{
    // The options here that take a value. One added to the program belongs in this list as well,
    // since nothing else in this test would notice it.
    const char* names[] = {"--value", "--width", "--height", "--zoom", "--dpi", "--bar-width-reduction", "--output",
                           "--batch", "--output-dir", "--format", "--jobs", "--max-memory"};
    // Each name is copied into a std::string so that name + "=" joins text; two plain character
    // pointers could not be added.
    for (const std::string name : names) {
        // The empty value comes last as a separate word, last with an equals sign, and first. For
        // --batch, --output-dir and --output some spellings give the option twice, once with a
        // proper value, and that must not hide the empty one. In the third, the empty value has to
        // be reported ahead of any complaint that a batch option was used without a batch.
        const std::vector<std::string> spellings[] = {
            {"--batch", "list", "--output-dir", "out", name, ""},
            {"--batch", "list", "--output-dir", "out", name + "="},
            {name + "=", "--output", "a.png"},
        };
        for (const auto& arguments : spellings) {
            SCOPED_TRACE(testing::PrintToString(arguments));
            BarcodeSettings settings{};
            std::string error;
            EXPECT_FALSE(Validate(arguments, &settings, &error));
            // The space after the name matters: without it a message about --output-dir would also
            // pass for --output.
            EXPECT_TRUE(error.starts_with(name + " ")) << error;
        }
    }
}

// The second text ends in a newline, so the help line has to stop after the range; words added
// behind it fail the test.
TEST(CliOptions, TheHelpNamesTheMemoryBudgetAndItsRange)
{
    EXPECT_NE(CliUsageText().find("[--max-memory MIB]"), std::string::npos);
    EXPECT_NE(CliUsageText().find("  --max-memory MIB  memory for the images being made together, 1 to 1048576\n"),
              std::string::npos)
        << CliUsageText();
}

// Recorded unless turned off; the last of the two spellings counts.
TEST(CliOptions, TheResolutionIsRecordedUnlessTurnedOff)
{
    const struct {
        std::vector<std::string> Arguments;
        bool Recorded;
    } cases[] = {
        {{"--output", "a.png"}, true},
        {{"--record-resolution", "--output", "a.png"}, true},
        {{"--no-record-resolution", "--output", "a.png"}, false},
        {{"--record-resolution", "--no-record-resolution", "--output", "a.png"}, false},
        {{"--no-record-resolution", "--record-resolution", "--output", "a.png"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Arguments));
        BarcodeSettings settings{};
        // Starts from the opposite of what is expected, so the test passes only if validation
        // really sets the field and does not leave it as it was.
        settings.RecordResolution = !c.Recorded;
        std::string error;
        ASSERT_TRUE(Validate(c.Arguments, &settings, &error)) << error;
        EXPECT_EQ(settings.RecordResolution, c.Recorded);
    }
}

// Every extension --output takes is a --format, for standard output and for
// a batch alike.
TEST(CliOptions, FormatTakesEveryExtensionOfOutput)
{
    for (const char* format : {"png", "jpg", "jpeg", "tga", "pdf", "svg", "eps"}) {
        SCOPED_TRACE(format);
        BarcodeSettings settings{};
        std::string error;
        EXPECT_TRUE(Validate({"--output", std::string("a.") + format}, &settings, &error)) << error;
        EXPECT_TRUE(Validate({"--output", "-", "--format", format}, &settings, &error)) << error;
        EXPECT_TRUE(Validate({"--batch", "list", "--output-dir", "out", "--format", format}, &settings, &error))
            << error;
    }
}

// A range the help gives is what is accepted: above 0 where 0 can make no
// image, and both ends of every range where they are given.
TEST(CliOptions, TheHelpStatesTheRangesAccepted)
{
    // Line is the help's text word for word, and the values lie at or just beyond the limits it
    // states. Height is the only one of the four that accepts 0.
    const struct {
        const char* Line;
        std::vector<std::string> Refused;
        std::vector<std::string> Accepted;
    } cases[] = {
        {"  --width MM        width of the 95 modules, above 0, at most 1000 (default 31.35)\n", {"0", "1000.01"},
         {"0.01", "1000"}},
        {"  --height MM       height of the bars, 0 to 1000 (default 22.85)\n", {"1000.01"}, {"0", "1000"}},
        {"  --zoom PERCENT    magnification of width and height, above 0, at most 1000 (default 100)\n",
         {"0", "1000.1"}, {"0.1", "1000"}},
        {"  --dpi DPI         resolution of the image, above 0, at most 3000 (default 300)\n", {"0", "3001"},
         {"1", "3000"}},
    };
    for (const auto& c : cases) {
        EXPECT_NE(CliUsageText().find(c.Line), std::string::npos) << c.Line << CliUsageText();
        // Takes the option's name from the help line: from behind the two leading spaces up to the
        // next space. In "  --width MM" that space is at index 9, and the 9 - 2 = 7 characters
        // from index 2 are "--width".
        const std::string option = std::string(c.Line).substr(2, std::string(c.Line).find(' ', 2) - 2);
        for (const auto& text : c.Refused) {
            BarcodeSettings settings{};
            std::string error;
            // --info makes the arguments complete without a file name, so only the range can be
            // the reason for a refusal.
            EXPECT_FALSE(Validate({option, text, "--info"}, &settings, &error)) << option << " " << text;
        }
        for (const auto& text : c.Accepted) {
            BarcodeSettings settings{};
            std::string error;
            EXPECT_TRUE(Validate({option, text, "--info"}, &settings, &error)) << option << " " << text << error;
        }
    }
}

// All four limits at once, to show that each is checked alone. Validation does not ask whether an
// image can be made from them together.
TEST(CliOptions, RangeLimitsThemselvesAreAccepted)
{
    BarcodeSettings settings{};
    std::string error;
    EXPECT_TRUE(Validate({"--width", "1000", "--height", "0", "--zoom", "1000", "--dpi", "3000", "--output", "a.tga"},
                         &settings, &error))
        << error;
}

// ReductionText stays text because the test both passes it on as an argument and works out the
// expected value from it.
struct ReductionCase {
    std::vector<std::string> Arguments;
    const char* ReductionText;
};

// Half a module of the zoomed width is the limit, typed as the refusal shows
// it, however the single-precision width rounds; the reduction is not zoomed.
// A reading a hair above the limit becomes the limit.
TEST(CliOptions, BarWidthReductionUpToHalfAModuleOfTheZoomedWidth)
{
    // The default width gives 31.35 / 190 = 0.165. Read in single precision the width falls
    // slightly short of 31.35 and puts the limit a hair under 0.165, which must be accepted all
    // the same. With a width of 7 the limit is 0.0368, shown as 0.036: rounding up to 0.037 would
    // suggest a value that is then refused.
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
        // 190 is twice the 95 modules of the width, so the quotient is half a module.
        const double halfModule = ZoomedWidthMm(settings) / 190;
        // The expected value repeats the rule, the lesser of the reading and the limit, both as
        // double. The next check does not depend on that rule: it compares with the text itself,
        // so a limit that took away more than a rounding error would show.
        EXPECT_EQ(settings.BarWidthReductionMm, std::min<double>(ParseDecimal(c.ReductionText, 0.0f, 0), halfModule));
        EXPECT_NEAR(settings.BarWidthReductionMm, std::stod(c.ReductionText), 1e-7 * (1 + std::stod(c.ReductionText)));
    }
}

} // namespace
