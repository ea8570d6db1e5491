#include "barcode/EncodeSymbol.h"
#include "settings/BarcodeFigures.h"
#include "settings/ScanCheck.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// One setting of each symbology: what --info --json says of it, with the
// magnification judged against that symbology's own 100 % symbol.
struct SymbolInfoCase {
    const char* Name;
    Symbology Kind;
    const char* Value;       // as --value takes it
    const char* More;        // further arguments
    const char* OptionName;
    const char* Number;
    const char* AddOn;       // null for none
    const char* TextLine;    // its start; null for none
    double NominalBarHeightMm;
    double MagnificationPercent;
    bool BarHeightTruncated;
    int TotalModules;        // quiet zones, symbol, gap and add-on
};

void PrintTo(const SymbolInfoCase& c, std::ostream* out)
{
    *out << c.Name;
}

// The add-ons: a gap of 7 modules after an EAN, 9 after a UPC, 20 or 47
// modules and 5 of quiet zone.
const SymbolInfoCase SymbolInfoCases[] = {
    {"ean13", Symbology::Ean13, "4006381333931", "", "ean13", "4006381333931", nullptr, nullptr, 22.85, 100.0, false,
     11 + 95 + 7},
    {"ean13 with an add-on", Symbology::Ean13, "4006381333931+12", "--zoom 80", "ean13", "4006381333931", "12",
     nullptr, 22.85, 80.0, false, 11 + 95 + 7 + 20 + 5},
    // 67 modules over 44.22 mm are twice the nominal 0.33 mm; 20 mm bars
    // are short of 2 x 18.23 mm.
    {"ean8 at 200 %", Symbology::Ean8, "9638507", "--width 44.22 --height 20", "ean8", "96385074", nullptr, nullptr,
     18.23, 200.0, true, 7 + 67 + 7},
    // 20 mm bars are not short of EAN-8's nominal 18.23 mm, as they are of
    // the 22.85 mm of the others.
    {"ean8 at its nominal size, taller bars", Symbology::Ean8, "9638507", "--height 20", "ean8", "96385074", nullptr,
     nullptr, 18.23, 100.0, false, 7 + 67 + 7},
    {"upca with an add-on", Symbology::UpcA, "03600029145", "--addon 12", "upca", "036000291452", "12", nullptr,
     22.85, 100.0, false, 9 + 95 + 9 + 20 + 5},
    // 51 modules over 25.245 mm.
    {"upce at 150 %", Symbology::UpcE, "012345", "--width 25.245", "upce", "00123457", nullptr, nullptr, 22.85,
     150.0, true, 9 + 51 + 7},
    {"isbn with a price", Symbology::Isbn, "978-0-306-40615-7+51299", "", "isbn", "9780306406157", "51299",
     "ISBN 978-0-306-40615-7", 22.85, 100.0, false, 11 + 95 + 7 + 47 + 5},
    {"ismn", Symbology::Ismn, "979-0-2306-7118-7", "", "ismn", "9790230671187", nullptr, "ISMN 979-0-2306-7118-7",
     22.85, 100.0, false, 11 + 95 + 7},
    {"issn with an issue", Symbology::Issn, "0317-8471 00+05", "", "issn", "9770317847001", "05", "ISSN 0317-8471",
     22.85, 100.0, false, 11 + 95 + 7 + 20 + 5},
};

class CliSymbologyInfo : public ::testing::TestWithParam<SymbolInfoCase> {};

TEST_P(CliSymbologyInfo, JsonNamesTheSymbolAndItsNominalSize)
{
    const SymbolInfoCase& c = GetParam();
    SymbolRequest request;
    request.Kind = c.Kind;
    request.Value = c.Value;
    SymbolPlan plan;
    ASSERT_TRUE(EncodeSymbol(request, &plan, nullptr));

    const CliResult result = RunCliOutput("--info --json --symbology " + std::string(c.OptionName) + " --value " +
                                          ShellQuote(c.Value) + " " + c.More);
    ASSERT_EQ(result.Status, 0);
    const nlohmann::json info = nlohmann::json::parse(result.Output);
    EXPECT_EQ(info["symbology"], c.OptionName);
    EXPECT_EQ(info["value"], c.Number);
    if (c.AddOn)
        EXPECT_EQ(info["addon"], c.AddOn);
    else
        EXPECT_TRUE(info["addon"].is_null()) << info["addon"];
    if (c.TextLine) {
        ASSERT_TRUE(info["text_line"].is_string()) << info["text_line"];
        EXPECT_TRUE(info["text_line"].get<std::string>().starts_with(c.TextLine)) << info["text_line"];
    } else {
        EXPECT_TRUE(info["text_line"].is_null()) << info["text_line"];
    }
    // The digits printed hold the number's and the add-on's; UPC-E prints
    // its eight, the others every digit of their number.
    const std::string printed = info["printed_digits"].get<std::string>();
    EXPECT_EQ(printed, std::string(c.Number) + (c.AddOn ? c.AddOn : ""));

    EXPECT_DOUBLE_EQ(info["nominal_x_mm"].get<double>(), 0.33);
    EXPECT_DOUBLE_EQ(info["nominal_bar_height_mm"].get<double>(), c.NominalBarHeightMm);
    EXPECT_DOUBLE_EQ(info["magnification_percent"].get<double>(), c.MagnificationPercent);
    EXPECT_NEAR(info["x_dimension_mm"].get<double>(), 0.33 * c.MagnificationPercent / 100.0, 0.00005);
    EXPECT_EQ(info["bar_height_truncated"], c.BarHeightTruncated);
    // The image spans every module, the add-on's among them; within the
    // padding of a row to four pixels at 300 dpi.
    constexpr double PaddingMm = 4 * 25.4 / 300;
    EXPECT_NEAR(info["width_mm"].get<double>(), c.TotalModules * info["x_dimension_mm"].get<double>(), PaddingMm);
    // Every one scans.
    EXPECT_EQ(info["scans"], true) << info["scan_problem"];
}

INSTANTIATE_TEST_SUITE_P(EachSymbology, CliSymbologyInfo, ::testing::ValuesIn(SymbolInfoCases),
                         [](const auto& instance) {
                             std::string name;
                             for (const char ch : std::string(instance.param.Name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// The plain report of an EAN-13 without an add-on stays as it was; the
// others say what they are.
TEST(CliSymbologyInfoPlain, NamesTheSymbologyAddOnAndTextLine)
{
    SymbolRequest request;
    request.Kind = Symbology::Isbn;
    request.Value = "978-0-306-40615-7+51299";
    SymbolPlan plan;
    ASSERT_TRUE(EncodeSymbol(request, &plan, nullptr));
    const CliResult result = RunCliOutput("--info --symbology isbn --value 978-0-306-40615-7+51299");
    ASSERT_EQ(result.Status, 0);
    EXPECT_NE(result.Output.find("Value:           9780306406157\n"
                                 "Symbology:       ISBN\n"
                                 "Add-on:          51299\n"
                                 "Text line:       ISBN 978-0-306-40615-7\n"),
              std::string::npos)
        << result.Output;
}

} // namespace
