/*
 * Checks what --info reports, as JSON and as plain text, and how --suggest-width changes the
 * settings behind those figures. Most tests run the program and read its output. Some also put the
 * same arguments through ParseCliArguments and ValidateCliOptions in this process, to compare with
 * ComputeBarcodeFigures or to read the refusal itself. The expected figures follow from 95 modules
 * across the width: 31.35 mm gives modules of 0.33 mm, which at 300 dpi are 0.33 x 300 / 25.4 =
 * 3.898 pixels.
 */
#include "cli/CliOptions.h"
#include "settings/BarcodeFigures.h"
#include "settings/ScanCheck.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <set>

namespace {

// Uses EXPECT because the function returns a value, which ASSERT does not allow. After a refusal
// the caller still gets settings, but the test is already marked as failed.
BarcodeSettings ValidSettings(const std::vector<std::string>& arguments)
{
    CliOptions options;
    std::string error;
    BarcodeSettings settings{};
    EXPECT_TRUE(ParseCliArguments(arguments, &options, &error)) << error;
    EXPECT_TRUE(ValidateCliOptions(options, &settings, &error)) << error;
    return settings;
}

// The space added at the end flushes the last word, and runs of spaces yield no empty words.
// Quotes have no meaning here, so an argument that holds a space cannot be written in these
// tables.
std::vector<std::string> SplitArguments(const std::string& text)
{
    std::vector<std::string> arguments;
    std::string word;
    for (const char c : text + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            arguments.push_back(word);
            word.clear();
        }
    }
    return arguments;
}

// One set of arguments and the figures expected of it. ModulePx is the value as printed, rounded
// to three decimals, not the exact quotient.
struct JsonCase {
    const char* Name;
    const char* Arguments;
    int ImageWidthPx;
    int ImageHeightPx;
    double ModulePx;
    bool WholePixelModules;
    double MagnificationPercent;
    bool InRetailRange;
    bool BarHeightTruncated;
    bool Scans;
};

// GoogleTest finds this by its name and signature and shows the case's name in failures instead of
// the raw bytes of the struct.
void PrintTo(const JsonCase& c, std::ostream* out)
{
    *out << c.Name;
}

const JsonCase JsonCases[] = {
    {"defaults: fractional modules at 100 %", "", 444, 307, 3.898, false, 100.0, true, false, true},
    {"whole 4-pixel modules", "--width 32.17", 452, 308, 4.0, true, 102.62, true, true, true},
    {"magnification 50 %", "--zoom 50", 224, 154, 1.949, false, 50.0, false, false, true},
    {"magnification 250 %", "--zoom 250", 1104, 766, 9.744, false, 250.0, false, false, true},
    {"truncated bars", "--height 12.5", 444, 185, 3.898, false, 100.0, true, true, true},
    {"modules under a pixel", "--dpi 72", 108, 74, 0.935, false, 100.0, true, false, false},
};

class CliInfoJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(CliInfoJson, PrintsOneObjectWithTheFigures)
{
    const JsonCase& c = GetParam();
    TemporaryFolder folder;
    const CliResult result = RunCliOutput("--info --json " + std::string(c.Arguments));
    ASSERT_EQ(result.Status, 0);
    const nlohmann::json info = nlohmann::json::parse(result.Output);   // throws on anything but one value
    ASSERT_TRUE(info.is_object());

    std::set<std::string> keys;
    for (const auto& item : info.items())
        keys.insert(item.key());
    // Compared as a whole set, so a key added to the output fails here just as a lost one does.
    EXPECT_EQ(keys, (std::set<std::string>{"value", "symbology", "addon", "text_line", "printed_digits",
                                           "nominal_x_mm", "nominal_bar_height_mm", "image_width_px",
                                           "image_height_px", "module_px",
                                           "whole_pixel_modules", "magnification_percent", "x_dimension_mm",
                                           "magnification_in_retail_range", "bar_height_truncated", "width_mm",
                                           "height_mm", "scans", "scan_problem"}));

    EXPECT_EQ(info["value"], "0123456789012");
    EXPECT_EQ(info["image_width_px"], c.ImageWidthPx);
    EXPECT_EQ(info["image_height_px"], c.ImageHeightPx);
    // Guards the whole-module row: the value has to arrive as 4.000, since a bare 4 would be
    // parsed as an integer.
    ASSERT_TRUE(info["module_px"].is_number_float());
    EXPECT_DOUBLE_EQ(info["module_px"].get<double>(), c.ModulePx);
    EXPECT_EQ(info["whole_pixel_modules"], c.WholePixelModules);
    EXPECT_DOUBLE_EQ(info["magnification_percent"].get<double>(), c.MagnificationPercent);
    EXPECT_EQ(info["magnification_in_retail_range"], c.InRetailRange);
    EXPECT_EQ(info["bar_height_truncated"], c.BarHeightTruncated);
    EXPECT_EQ(info["scans"], c.Scans);
    EXPECT_EQ(info["scan_problem"].is_null(), c.Scans);
    if (!c.Scans) {
        EXPECT_TRUE(info["scan_problem"].is_string());
    }

    // The millimetres are the library's figures for the same settings.
    BarcodeFigures figures{};
    ASSERT_TRUE(ComputeBarcodeFigures(ValidSettings(SplitArguments(std::string("--info ") + c.Arguments)), &figures));
    // The tolerances are half a unit of the fourth decimal here and of the third decimal for the
    // two sizes below, which is what rounding may take away.
    EXPECT_NEAR(info["x_dimension_mm"].get<double>(), figures.XDimensionMm, 0.00005);
    EXPECT_NEAR(info["width_mm"].get<double>(), figures.WidthMm, 0.0005);
    EXPECT_NEAR(info["height_mm"].get<double>(), figures.HeightMm, 0.0005);

    // The module width with exactly three decimals; nothing is written.
    EXPECT_TRUE(std::regex_search(result.Output, std::regex("\"module_px\":[0-9]+\\.[0-9]{3}[,}]")));
    EXPECT_TRUE(folder.Names().empty());
}

INSTANTIATE_TEST_SUITE_P(Settings, CliInfoJson, ::testing::ValuesIn(JsonCases));

TEST(CliInfo, PlainFormHasOneFigureALine)
{
    const std::string scans =
        "Scans:           no: modules are 0.935 pixels wide; at least 1.5 are needed (or a whole number): "
        "raise the width, zoom or resolution\n";
    const CliResult result = RunCliOutput("--info --dpi 72");
    ASSERT_EQ(result.Status, 0);
    EXPECT_EQ(result.Output,
              "Value:           0123456789012\n"
              "Width:           31.35 mm at zoom 100 %\n"
              "Image:           108 x 74 pixels at 72 dpi\n"
              "Module width:    0.935 pixels, not a whole number\n"
              "Magnification:   100 %, within 80 % to 200 % (general retail scanning)\n"
              "X-dimension:     0.33 mm\n"
              "Bar height:      22.85 mm, not below the nominal 22.85 mm\n"
              "Printed size:    38.1 x 26.11 mm\n" +
                  scans);
}

// Zoom 1000 and 3000 dpi are each the highest value accepted, so the options pass validation and
// the failure comes later, with status 1 instead of the 2 of a usage error. The bars alone would
// be 313.5 mm wide, about 37,000 pixels.
TEST(CliInfo, SettingsWithoutAnImageFailAsTheSingleCommandDoes)
{
    TemporaryFolder folder;
    const CliResult info = RunCli("--info --json --zoom 1000 --dpi 3000");
    const CliResult single = RunCli("--zoom 1000 --dpi 3000 --output " + ShellQuote(folder.File("a.png")));
    EXPECT_EQ(info.Status, 1);
    EXPECT_EQ(info.Output, single.Output);
    EXPECT_NE(info.Output.find("Barcode cannot be generated"), std::string::npos) << info.Output;
}

// Each of these parses, for the options are well formed one by one; it is validation that sees the
// combination and refuses it. The program then has to turn the same refusal into status 2.
TEST(CliInfo, OptionsThatDoNotGoTogetherAreUsageErrors)
{
    const struct {
        const char* Arguments;
        const char* Says;
    } cases[] = {
        {"--info --output a.png", "--info writes no file"},
        {"--info --batch list.txt", "--info writes no file"},
        {"--json --output a.png", "--json goes with --info"},
        {"--json", "--json goes with --info"},
    };
    for (const auto& c : cases) {
        CliOptions options;
        std::string error;
        BarcodeSettings settings{};
        ASSERT_TRUE(ParseCliArguments(SplitArguments(c.Arguments), &options, &error)) << c.Arguments;
        EXPECT_FALSE(ValidateCliOptions(options, &settings, &error)) << c.Arguments;
        EXPECT_NE(error.find(c.Says), std::string::npos) << c.Arguments << ": " << error;
        EXPECT_EQ(RunCliOutput(c.Arguments).Status, 2) << c.Arguments;
    }
}

// The desktop app's suggestions for these settings (its field texts).
TEST(CliSuggestWidth, MovesTheWidthAsTheAppDoes)
{
    // The widths are those that bring the module to the nearest whole pixel count, given to two
    // decimals: 3.898 pixels go up to 4, 31.18 go down to 31 and 0.935 go up to 1. For the first,
    // 4 x 25.4 / 300 x 95 = 32.17 mm.
    const struct {
        const char* Arguments;
        const char* Width;
    } cases[] = {
        {"", "32.17"},
        {"--zoom 200 --dpi 1200", "31.17"},
        {"--dpi 72", "33.51"},
    };
    for (const auto& c : cases) {
        const CliResult suggested = RunCliOutput(std::string("--info --json --suggest-width ") + c.Arguments);
        const CliResult typed = RunCliOutput(std::string("--info --json --width ") + c.Width + " " + c.Arguments);
        ASSERT_EQ(suggested.Status, 0) << c.Arguments;
        // Comparing the entire output shows that a suggested width acts exactly as the same
        // two-decimal width typed by hand, in every figure and not just in the module width.
        EXPECT_EQ(suggested.Output, typed.Output) << c.Arguments;
        EXPECT_TRUE(nlohmann::json::parse(suggested.Output)["whole_pixel_modules"].get<bool>()) << c.Arguments;
        const CliResult plain = RunCliOutput(std::string("--info --suggest-width ") + c.Arguments);
        EXPECT_NE(plain.Output.find(std::string("Width:           ") + c.Width + " mm"), std::string::npos)
            << plain.Output;
    }
    // A zoom of 0, where the app leaves the width as it is, makes no image and
    // is refused before any suggestion.
    EXPECT_EQ(RunCliOutput("--info --suggest-width --zoom 0").Status, 2);
}

// The reduction's limit is half a module of the suggested width, not of
// the width typed: 0.168 mm is over half of 31.35 / 95 and under half of
// 32.17 / 95.
TEST(CliSuggestWidth, ComesBeforeTheReductionLimit)
{
    // The two limits are 0.165 mm and 0.1693 mm. Only a reduction between them tells which width
    // the limit was taken from, so a change to the default width needs a new value here.
    EXPECT_EQ(RunCliOutput("--info --bar-width-reduction 0.168").Status, 2);
    EXPECT_EQ(RunCliOutput("--info --bar-width-reduction 0.168 --suggest-width").Status, 0);
}

} // namespace
