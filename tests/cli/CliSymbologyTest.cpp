/*
 * Checks how the choice of symbology, its value, add-on, gap and default size pass through the
 * command line, at three depths. Validate runs option parsing and validation inside the test
 * process and hands back the settings or the refusal. CheckLines does the same for single lines of
 * a batch list, given the symbol the run itself was set to. The last test starts the real program
 * on a whole list and has two independent decoders, zbarimg and zxing-cpp, read the PNG files
 * back, so a wrong bar pattern fails even where the settings are right.
 */
#include "barcode/EncodeSymbol.h"
#include "cli/BatchList.h"
#include "cli/CliOptions.h"
#include "settings/BarcodeFigures.h"
#include "settings/DecimalText.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>
#include <png.h>
// The result's text as UTF-8, which this zxing-cpp gives only when asked.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <fstream>
#include <set>

namespace {

// Chains the two steps that can refuse a command line. The error is that of the step that failed
// first, so a test need not know which of them makes a given check.
bool Validate(std::vector<std::string> arguments, BarcodeSettings* settings, std::string* error)
{
    CliOptions options;
    // A parse failure returns before settings is handed to anything, so the caller's values stay
    // as they were.
    if (!ParseCliArguments(arguments, &options, error))
        return false;
    return ValidateCliOptions(options, settings, error);
}

bool HoldsRawControlBytes(const std::string& text)
{
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // count as below 0x20. A line break counts as a control byte too, so the messages checked with
    // this have to be one line.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Says is searched for inside the message, so the same arguments may appear in two cases that pin
// different parts of one refusal.
struct RefusalCase {
    std::vector<std::string> Arguments;
    const char* Says;   // the message, or a part of it
};

TEST(CliSymbologyOptions, RefusesWhatNoSymbolCanBeMadeOf)
{
    // The arguments hold real control bytes, while a doubled backslash in the expected text stands
    // for the printable escape: the byte 0x1b must come out as the four characters \x1b. The long
    // gap is 2^64 + 9, which would wrap to an acceptable 9 in 64 bits.
    const RefusalCase cases[] = {
        {{"--symbology", "foo", "--info"}, "--symbology takes ean13, ean8, upca, upce, isbn, ismn or issn, not \"foo\""},
        {{"--symbology", "EAN13", "--info"}, "--symbology takes ean13, ean8, upca, upce, isbn, ismn or issn, not \"EAN13\""},
        {{"--symbology", "isbn\x1b[2J", "--info"}, "not \"isbn\\x1b[2J\""},
        {{"--symbology", "", "--info"}, "--symbology needs a value, not an empty argument"},
        {{"--addon", "", "--info"}, "--addon needs a value, not an empty argument"},
        {{"--addon-gap=", "--info"}, "--addon-gap needs a value, not an empty argument"},
        {{"--addon-gap", "6", "--info"}, "--addon-gap must lie between 7 and 12, not 6"},
        {{"--addon-gap", "13", "--info"}, "--addon-gap must lie between 7 and 12, not 13"},
        {{"--addon-gap", "0", "--info"}, "--addon-gap must lie between 7 and 12, not 0"},
        // Digits enough to overflow any integer are out of range, not 9.
        {{"--addon-gap", "18446744073709551625", "--info"}, "must lie between 7 and 12, not 18446744073709551625"},
        {{"--addon-gap", "9.5", "--info"}, "--addon-gap takes a whole number of modules such as 9, not \"9.5\""},
        {{"--addon-gap", "-1", "--info"}, "--addon-gap takes a whole number of modules such as 9, not \"-1\""},
        {{"--addon-gap", "9\x07", "--info"}, "not \"9\\x07\""},
        {{"--addon-gap", "--info"}, "--addon-gap needs a value"},
        // The start value is an EAN-13's, which no other symbology takes.
        {{"--symbology", "upca", "--info"}, "--value is required with --symbology upca"},
        {{"--symbology", "isbn", "--output", "a.png"}, "--value is required with --symbology isbn"},
        {{"--symbology", "upca", "--value", "0360\x1b]0;x\x07", "--info"}, "--value \"0360\\x1b]0;x\\x07\" "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Arguments));
        // Fresh for each case, so text left by an earlier refusal cannot satisfy the search below.
        BarcodeSettings settings{};
        std::string error;
        EXPECT_FALSE(Validate(c.Arguments, &settings, &error));
        EXPECT_NE(error.find(c.Says), std::string::npos) << error;
        EXPECT_FALSE(HoldsRawControlBytes(error)) << error;
    }
}

TEST(CliSymbologyOptions, AnUnknownSymbologyIsAUsageError)
{
    // Run as a process because the status, the program name in front and the hint after the
    // message are added outside what Validate returns.
    const CliResult result = RunCli("--symbology code128 --output a.png");
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Output, "lumistrand-cli: --symbology takes ean13, ean8, upca, upce, isbn, ismn or issn, not "
                             "\"code128\"\nTry 'lumistrand-cli --help'.\n");
}

// Naming EAN-13 changes nothing: the same digits, size and messages as
// leaving the option out.
TEST(CliSymbologyOptions, Ean13NamedIsEan13LeftOut)
{
    // The 13-digit form and its first 12 digits must end as the same ValueText: the check digit is
    // verified and then dropped, not stored.
    for (const char* value : {"4006381333931", "400638133393"}) {
        BarcodeSettings named{};
        BarcodeSettings left{};
        std::string error;
        ASSERT_TRUE(Validate({"--symbology", "ean13", "--value", value, "--info"}, &named, &error)) << error;
        ASSERT_TRUE(Validate({"--value", value, "--info"}, &left, &error)) << error;
        EXPECT_EQ(named.Kind, Symbology::Ean13);
        EXPECT_EQ(named.ValueText, "400638133393");
        EXPECT_EQ(named.ValueText, left.ValueText);
        EXPECT_EQ(named.WidthMm, left.WidthMm);
        EXPECT_EQ(named.HeightMm, left.HeightMm);
        EXPECT_EQ(named.AddOnGapModules, DefaultAddOnGap);
    }
    BarcodeSettings settings{};
    std::string error;
    // Also covers the form with an equals sign. The weighted sum of 400638133393 is 20 + 3 * 23 =
    // 89, so the digit that completes it to 90 is 1 and the 2 given is refused.
    EXPECT_FALSE(Validate({"--symbology=ean13", "--value", "4006381333932", "--info"}, &settings, &error));
    EXPECT_EQ(error, "--value 4006381333932 has the wrong check digit 2; the right one is 1 (4006381333931)");
}

TEST(CliSymbologyOptions, TheGapIsTheSymbologysDefaultUnlessGiven)
{
    // Both ends of the range, 7 and 12, are accepted, where 6 and 13 are refused above. Leading
    // zeros do not change the number: 0009 reads as 9.
    const struct {
        std::vector<std::string> Arguments;
        std::int32_t Modules;
    } cases[] = {
        {{"--info"}, DefaultAddOnGap},
        {{"--addon-gap", "7", "--info"}, 7},
        {{"--addon-gap=12", "--info"}, 12},
        {{"--addon-gap", "0009", "--info"}, 9},
    };
    for (const auto& c : cases) {
        BarcodeSettings settings{};
        std::string error;
        ASSERT_TRUE(Validate(c.Arguments, &settings, &error)) << error;
        EXPECT_EQ(settings.AddOnGapModules, c.Modules) << testing::PrintToString(c.Arguments);
    }
}

// Each line of a list brings its value, so a batch of another symbology
// needs none on the command line.
// Half a module is the limit of the bar width reduction, whatever number of
// modules the width spans.
TEST(CliSymbologyOptions, TheReductionMayReachHalfOfTheSymbologysModule)
{
    // The widths are 95, 67 and 51 modules of 0.33 mm, so the limit is 0.165 mm in each case.
    // Dividing by 95 throughout would put EAN-8's limit at 22.11 / 95 / 2 = 0.116 mm and refuse
    // the 0.165 that must pass.
    const struct {
        const char* Symbology;
        const char* Value;
        const char* Width;
        const char* Accepted;
        const char* Refused;
    } cases[] = {
        {"ean13", "590123412345", "31.35", "0.165", "0.166"},
        {"ean8", "9638507", "22.11", "0.165", "0.166"},
        {"upce", "425261", "16.83", "0.165", "0.166"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Symbology);
        BarcodeSettings settings{};
        std::string error;
        // The limit itself is allowed; the next call goes one thousandth of a millimetre above it.
        EXPECT_TRUE(Validate({"--symbology", c.Symbology, "--value", c.Value, "--width", c.Width,
                              "--bar-width-reduction", c.Accepted, "--info"},
                             &settings, &error))
            << error;
        EXPECT_FALSE(Validate({"--symbology", c.Symbology, "--value", c.Value, "--width", c.Width,
                               "--bar-width-reduction", c.Refused, "--info"},
                              &settings, &error));
        EXPECT_NE(error.find("must lie between 0 and 0.165 (half a module"), std::string::npos) << error;
    }
}

// The exception to the rule that a symbology other than EAN-13 requires --value. ValueText stays
// empty rather than taking the EAN-13 start value, which would not suit the symbology chosen.
TEST(CliSymbologyOptions, ABatchOfAnotherSymbologyNeedsNoValue)
{
    BarcodeSettings settings{};
    std::string error;
    ASSERT_TRUE(Validate({"--symbology", "upce", "--batch", "list", "--output-dir", "out"}, &settings, &error))
        << error;
    EXPECT_EQ(settings.Kind, Symbology::UpcE);
    EXPECT_TRUE(settings.ValueText.empty());
}

TEST(CliSymbologyOptions, ASizeLeftOutIsTheSymbologysNominalOne)
{
    // As the texts read, like a field typed.
    const struct {
        // The default widths are the symbol's modules at 0.33 mm: 67 make 22.11, 51 make 16.83 and
        // 95 make 31.35. The last two cases show that width and height are defaulted separately,
        // so giving one leaves the other nominal.
        std::vector<std::string> Arguments;
        const char* Width;
        const char* Height;
    } cases[] = {
        {{"--symbology", "ean8", "--value", "9638507"}, "22.11", "18.23"},
        {{"--symbology", "upce", "--value", "012345"}, "16.83", "22.85"},
        {{"--symbology", "upca", "--value", "03600029145"}, "31.35", "22.85"},
        {{"--symbology", "isbn", "--value", "978-0-306-40615-7"}, "31.35", "22.85"},
        {{"--symbology", "ean8", "--value", "9638507", "--width", "40", "--height", "9"}, "40", "9"},
        {{"--symbology", "ean8", "--value", "9638507", "--height", "22.85"}, "22.11", "22.85"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Arguments));
        std::vector<std::string> arguments = c.Arguments;
        // Asks for a report, so the cases need not name an output file.
        arguments.push_back("--info");
        BarcodeSettings settings{};
        std::string error;
        ASSERT_TRUE(Validate(arguments, &settings, &error)) << error;
        // Exact comparison of floating-point numbers works because the expected side is read from
        // decimal text; a default worked out as modules times 0.33 could differ in the last bit.
        EXPECT_EQ(settings.WidthMm, ParseDecimal(c.Width, 0.0f, 0));
        EXPECT_EQ(settings.HeightMm, ParseDecimal(c.Height, 0.0f, 0));
    }
}

// A refusal points at the byte at fault, counted from 1, in the text it
// came in: the value, or the add-on given on its own.
TEST(CliSymbologyOptions, ARefusalNamesTheByteAtFault)
{
    // Positions count within the option's own text: the x of "1x" is byte 2, though it would come
    // later in a joined value. In 4006381333931+1 and an escape byte, 13 digits, the plus and the
    // 1 come first, which makes the escape byte 16. A value that stops too soon has no byte to
    // blame and is reported at the end. EAN-8 takes no add-on, and that case leaves the position
    // open.
    const RefusalCase cases[] = {
        {{"--symbology", "upca", "--value", "0360002914X"}, "--value \"0360002914X\" "},
        {{"--symbology", "upca", "--value", "0360002914X"}, "(UPC-A, byte 11)"},
        {{"--symbology", "upca", "--value", "03600029"}, "(UPC-A, at the end)"},
        {{"--symbology", "upca", "--value", "036000291453"}, "(UPC-A, byte 12)"},
        {{"--addon", "1x"}, "--addon \"1x\" "},
        {{"--addon", "1x"}, "(EAN-13, byte 2)"},
        {{"--value", "4006381333931+1\x1b"}, "--value \"4006381333931+1\\x1b\" "},
        {{"--value", "4006381333931+1\x1b"}, "(EAN-13, byte 16)"},
        {{"--symbology", "ean8", "--value", "9638507", "--addon", "12"}, "(EAN-8, "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Arguments));
        std::vector<std::string> arguments = c.Arguments;
        arguments.push_back("--info");
        BarcodeSettings settings{};
        std::string error;
        EXPECT_FALSE(Validate(arguments, &settings, &error));
        EXPECT_NE(error.find(c.Says), std::string::npos) << error;
        EXPECT_FALSE(HoldsRawControlBytes(error)) << error;
    }
}

// For a Refused line only Result is compared; Value and Symbol are fillers there.
struct LineCase {
    const char* Line;
    BatchLineKind Kind;
    const char* Value;      // the settings' value (Job)
    Symbology Symbol;       // (Job)
    const char* Result;     // the file name (Job) or the message (Refused)
};

// run supplies what a line leaves unsaid: the symbology when no name precedes a colon, and the
// add-on.
void CheckLines(const std::vector<LineCase>& cases, const BatchRunSymbol& run)
{
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.Line);
        const BatchEntry entry = ParseBatchLine(c.Line, false, ".png", run);
        // A fatal failure leaves only this helper: the remaining cases of the list are skipped,
        // but the calling test goes on with its next statement.
        ASSERT_EQ(entry.Kind, c.Kind) << entry.Message;
        if (c.Kind == BatchLineKind::Refused) {
            EXPECT_EQ(entry.Message, c.Result);
            continue;
        }
        EXPECT_EQ(entry.Value, c.Value);
        EXPECT_EQ(entry.Symbol, c.Symbol);
        EXPECT_EQ(entry.FileName, c.Result);
    }
}

TEST(CliSymbologyBatchLine, ALineMayNameItsSymbologyBeforeAColon)
{
    constexpr auto job = BatchLineKind::Job;
    constexpr auto refused = BatchLineKind::Refused;
    // A plain EAN-13 value is stored without its check digit, while the file name made from it has
    // all 13 digits. Blanks around the name, the value and the file name are dropped. A prefix of
    // digits, or an empty one, is not taken for a symbology, so the colon stays in the value and
    // the value is what gets refused.
    CheckLines({
                   {"ean13:4006381333931", job, "400638133393", Symbology::Ean13, "4006381333931.png"},
                   {" ean13 : 4006381333931 , a.pdf", job, "400638133393", Symbology::Ean13, "a.pdf"},
                   {"foo:123", refused, "", Symbology::Ean13,
                    "the symbology \"foo\" before the colon is none of ean13, ean8, upca, upce, isbn, ismn or issn"},
                   {"ean8\x1b:9638507", refused, "", Symbology::Ean13,
                    "the symbology \"ean8\\x1b\" before the colon is none of ean13, ean8, upca, upce, isbn, ismn or "
                    "issn"},
                   // No name before the colon: the value as --value refuses it.
                   {"12:34", refused, "", Symbology::Ean13,
                    "value takes 12 digits, or 13 whose last is the check digit, not \"12:34\""},
                   {":4006381333931", refused, "", Symbology::Ean13,
                    "value takes 12 digits, or 13 whose last is the check digit, not \":4006381333931\""},
               },
               {});
}

TEST(CliSymbologyBatchLine, TakesEveryValueFormOfTheFamily)
{
    constexpr auto job = BatchLineKind::Job;
    // Here the value stays as typed, hyphens and check digit included, while the default file name
    // is built from the encoded number and the add-on. For upce:012345 the number expands to
    // 00123400005, whose check digit is 7, hence 00123457.png.
    CheckLines({
                   {"ean8:9638507", job, "9638507", Symbology::Ean8, "96385074.png"},
                   {"upce:012345", job, "012345", Symbology::UpcE, "00123457.png"},
                   {"upca : 036000291452+12", job, "036000291452+12", Symbology::UpcA, "036000291452+12.png"},
                   {"isbn:978-0-306-40615-7+51299", job, "978-0-306-40615-7+51299", Symbology::Isbn,
                    "9780306406157+51299.png"},
                   // The space inside an ISSN's value stays; those around it go.
                   {"\tissn:0317-8471 00+05 , magazine.svg", job, "0317-8471 00+05", Symbology::Issn, "magazine.svg"},
                   {"4006381333931+12", job, "4006381333931+12", Symbology::Ean13, "4006381333931+12.png"},
                   {"4006381333931+13", job, "4006381333931+13", Symbology::Ean13, "4006381333931+13.png"},
               },
               {});
    // The run's symbology for lines that name none, the run's add-on for all.
    CheckLines({{"036000291452", job, "036000291452", Symbology::UpcA, "036000291452.png"},
                {"ean8:9638507", job, "9638507", Symbology::Ean8, "96385074.png"}},
               BatchRunSymbol{Symbology::UpcA, {}, DefaultAddOnGap});
    // The run's add-on shows in the file name but not in Value, so code that goes on from the
    // entry must take it from the run.
    CheckLines({{"03600029145", job, "03600029145", Symbology::UpcA, "036000291452+12.png"}},
               BatchRunSymbol{Symbology::UpcA, "12", DefaultAddOnGap});
    // An add-on from both the line and the run is a refusal, not an override. Either text may be
    // named as the one at fault.
    const BatchEntry twice = ParseBatchLine("036000291452+13", false, ".png", {Symbology::UpcA, "12", 9});
    EXPECT_EQ(twice.Kind, BatchLineKind::Refused);
    EXPECT_TRUE(twice.Message.starts_with("value \"036000291452+13\" ") || twice.Message.starts_with("--addon \"12\" "))
        << twice.Message;
}

// A raster file's pixels in grey, for zxing-cpp.
struct GreyImage {
    int Width = 0;
    int Height = 0;
    // One byte a pixel, row after row with no padding; a file that cannot be opened leaves it
    // empty.
    std::vector<std::uint8_t> Pixels;
};

GreyImage ReadGreyPng(const std::string& path)
{
    png_image image{};
    // libpng's simplified reader refuses the structure unless the version is set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    GreyImage grey;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return grey;
    // Reading the header fills in the file's own format. Setting grey after it, and before the
    // size is computed, makes libpng convert the pixels and makes the buffer fit the converted
    // image.
    image.format = PNG_FORMAT_GRAY;
    grey.Pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, grey.Pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return grey;
    }
    grey.Width = static_cast<int>(image.width);
    grey.Height = static_cast<int>(image.height);
    return grey;
}

// What zxing-cpp reads with add-ons looked for: the number, a space and the
// add-on where there is one.
std::string ReadWithZxing(const std::string& path)
{
    const GreyImage grey = ReadGreyPng(path);
    // An empty answer equals no expected text, so an unreadable file fails the comparison in the
    // test.
    if (grey.Pixels.empty())
        return {};
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCA |
                     ZXing::BarcodeFormat::UPCE);
    // By default the reader ignores add-ons, and the text would then be the main number alone.
    hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
    // The view only points at grey.Pixels, so grey must live until the read is done. Lum means one
    // byte a pixel, matching what ReadGreyPng asks libpng for.
    const ZXing::Result result =
        ZXing::ReadBarcode({grey.Pixels.data(), grey.Width, grey.Height, ZXing::ImageFormat::Lum}, hints);
    return result.isValid() ? result.text() : std::string();
}

// What zbarimg reads, one "TYPE:DATA" a symbol; the add-on is a symbol of
// its own. UPC-A and UPC-E are asked for by name, else zbar reports them
// as the EAN-13 they stand for.
std::set<std::string> ReadWithZbar(const std::string& path)
{
    std::string output;
    // The options take effect in order: everything is switched off first, then the wanted types
    // on. The exit status is not looked at, because an image with nothing found gives an empty set
    // and fails the comparison anyway.
    RunCommand("zbarimg --quiet -Sdisable -Sean13.enable -Sean8.enable -Supca.enable -Supce.enable -Sean2.enable "
               "-Sean5.enable " + ShellQuote(path) + " 2>/dev/null",
               &output);
    // A set, since the order in which the main symbol and its add-on are reported does not matter.
    std::set<std::string> symbols;
    std::size_t start = 0;
    // Takes only lines ended by a line break, so "EAN-13:9780306406157" and "EAN-5:51299" on two
    // such lines become two entries, and the empty rest after the last break adds none.
    for (std::size_t end = output.find('\n'); end != std::string::npos; end = output.find('\n', start)) {
        symbols.insert(output.substr(start, end - start));
        start = end + 1;
    }
    return symbols;
}

TEST(CliSymbologyBatch, AListMixingValueFormsWritesEveryFileEachReadingBack)
{
    // Zbar lists the main symbol and the add-on separately, Zxing gives them as one text with a
    // space between. Only one line names its file; the others get the name built from the number.
    const struct {
        const char* Line;
        const char* File;
        std::set<std::string> Zbar;
        const char* Zxing;
    } cases[] = {
        {"isbn:978-0-306-40615-7+51299", "9780306406157+51299.png", {"EAN-13:9780306406157", "EAN-5:51299"},
         "9780306406157 51299"},
        {"upce:012345", "00123457.png", {"UPC-E:00123457"}, "00123457"},
        {"upca:036000291452+12, can.png", "can.png", {"UPC-A:036000291452", "EAN-2:12"}, "036000291452 12"},
        {"ean8:9638507", "96385074.png", {"EAN-8:96385074"}, "96385074"},
        {"issn:0317-8471 00+05", "9770317847001+05.png", {"EAN-13:9770317847001", "EAN-2:05"}, "9770317847001 05"},
        {"4006381333931", "4006381333931.png", {"EAN-13:4006381333931"}, "4006381333931"},
    };
    TemporaryFolder folder;
    std::string list;
    for (const auto& c : cases)
        list += std::string(c.Line) + "\n";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the program opens the list.
    std::ofstream(folder.File("list.txt")) << list;
    const std::string out = folder.File("out");
    // The output folder is made by the shell in front of the command, and the program does not
    // start if that fails. Two jobs work on the list, so the checks below go by file name and not
    // by the order of writing.
    const CliResult result = RunCli("--batch " + ShellQuote(folder.File("list.txt")) + " --output-dir " +
                                        ShellQuote(out) + " --jobs 2 --dpi 600",
                                    "mkdir " + ShellQuote(out) + " &&");
    EXPECT_EQ(result.Status, 0) << result.Output;
    EXPECT_EQ(result.Output, std::to_string(std::size(cases)) + " written, 0 failed\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        const std::string path = out + "/" + c.File;
        EXPECT_EQ(ReadWithZbar(path), c.Zbar);
        EXPECT_EQ(ReadWithZxing(path), c.Zxing);
    }

    // A line of another symbology than the run's is the image that symbology
    // makes on its own at its nominal size: the module width kept, the
    // height its own.
    const std::string single = folder.File("single.png");
    // The run above is an EAN-13 one at 31.35 mm for 95 modules. Keeping its 0.33 mm module gives
    // EAN-8 67 * 0.33 = 22.11 mm, the width this command gets by default.
    const CliResult alone = RunCli("--symbology ean8 --value 9638507 --dpi 600 --output " + ShellQuote(single));
    ASSERT_EQ(alone.Status, 0) << alone.Output;
    const GreyImage fromList = ReadGreyPng(out + "/96385074.png");
    const GreyImage own = ReadGreyPng(single);
    // The dimensions are compared as well as the pixels, since two images of different shape can
    // hold the same number of bytes. Two unreadable files would also compare equal; the decoding
    // above covers the list's file.
    EXPECT_EQ(fromList.Width, own.Width);
    EXPECT_EQ(fromList.Height, own.Height);
    EXPECT_TRUE(fromList.Pixels == own.Pixels);
}

} // namespace
