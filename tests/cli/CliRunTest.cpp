// The program run as a user runs it: what it writes and what it says.
// LinuxCliRunTest.cpp has what needs Linux: fontconfig, signals, resource
// limits, file modes and special files.
#include "settings/DecimalText.h"
#include "barcode/BarcodeLayout.h"
#include "barcode/RenderBarcode.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(CliRun, SucceedsSilently)
{
    TemporaryFolder folder;
    const std::string path = folder.File("a.tga");
    const CliResult result = RunCli("--output " + ShellQuote(path));
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Output, "");
    EXPECT_EQ(ReadFileBytes(path).size(), 539u + 444u * 307u * 3u);
}

// The command line must make the pixels the dialog's Save makes from the same
// field texts: same conversion, same products, same renderer.
TEST(CliRun, RendersWhatTheDialogRendersForTheSameTexts)
{
    TemporaryFolder folder;
    const std::string path = folder.File("b.tga");
    ASSERT_EQ(RunCli("--value 590123412345 --width 33.51 --height 10.5 --zoom 135 --dpi 203 --output " +
                     ShellQuote(path)).Status,
              0);
    const double width = ParseDecimal("33.51", 0.0f, 0);
    const double height = ParseDecimal("10.5", 0.0f, 0);
    const double zoom = ParseDecimal("135", 0.0f, 0);
    const double dpi = ParseDecimal("203", 0.0f, 0);
    BarcodeImage image{};
    ASSERT_TRUE(RenderBarcode(&image, "590123412345", width * zoom * 0.01, height * zoom * 0.01, dpi));
    const auto bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 539u + static_cast<std::size_t>(image.Width * image.Height * 3));
    // Targa rows run bottom-up; the pixels are grey, so the byte order is moot.
    for (int y = 0; y < image.Height; ++y) {
        const auto* row = PixelAt(image, 0, image.Height - 1 - y);
        ASSERT_TRUE(std::equal(row, row + image.Width * 3, bytes.begin() + 18 + y * image.Width * 3)) << "row " << y;
    }
}

// The reduction reaches the image: the pixels RenderBarcodeWithReduction
// makes for what the option reads as.
TEST(CliRun, NarrowsTheBarsByTheReductionGiven)
{
    TemporaryFolder folder;
    const std::string path = folder.File("narrow.tga");
    ASSERT_EQ(RunCli("--dpi 600 --bar-width-reduction 0.1 --output " + ShellQuote(path)).Status, 0);
    const double width = ParseDecimal("31.35", 0.0f, 0);
    const double height = ParseDecimal("22.85", 0.0f, 0);
    BarcodeImage image{};
    ASSERT_TRUE(RenderBarcodeWithReduction(&image, "012345678901", width, height, 600, ParseDecimal("0.1", 0.0f, 0)));
    BarcodeImage plain{};
    ASSERT_TRUE(RenderBarcode(&plain, "012345678901", width, height, 600));
    const std::size_t rowBytes = static_cast<std::size_t>(image.Width) * 3;
    // The first row holds bars alone; it differs from the plain symbol's.
    EXPECT_NE(std::memcmp(PixelAt(image, 0, 0), PixelAt(plain, 0, 0), rowBytes), 0);
    const auto bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 539u + rowBytes * static_cast<std::size_t>(image.Height));
    for (int y = 0; y < image.Height; ++y) {
        const auto* row = PixelAt(image, 0, image.Height - 1 - y);
        ASSERT_TRUE(std::equal(row, row + rowBytes, bytes.begin() + 18 + static_cast<std::ptrdiff_t>(y * rowBytes)))
            << "row " << y;
    }
}

struct FailureCase {
    std::string Arguments;
    int Status;
    std::string Says;
};

TEST(CliRun, FailuresSayWhatWentWrong)
{
    TemporaryFolder folder;
    const FailureCase cases[] = {
        {"--value 4006381333932 --output " + ShellQuote(folder.File("a.tga")), 2, "the right one is 1"},
        {"--output " + ShellQuote(folder.File("a.tif")), 2, "must end in"},
        {"--width abc --output " + ShellQuote(folder.File("a.tga")), 2, "decimal number"},
        {"--frobnicate", 2, "lumistrand-cli: unknown argument \"--frobnicate\"\nTry 'lumistrand-cli --help'.\n"},
        {"--zoom 1000 --dpi 3000 --output " + ShellQuote(folder.File("a.tga")), 1, "Barcode cannot be generated"},
        {"--zoom 0 --output " + ShellQuote(folder.File("a.tga")), 2, "--zoom must be above 0 and at most 1000, not 0"},
        {"--width --output " + ShellQuote(folder.File("a.tga")), 2, "--width needs a value"},
        {"--bar-width-reduction 0.2 --output " + ShellQuote(folder.File("a.tga")), 2, "between 0 and 0.165"},
        {ShellQuote("--\x1b[2J"), 2, "unknown argument \"--\\x1b[2J\""},
    };
    for (const auto& c : cases) {
        const CliResult result = RunCli(c.Arguments);
        EXPECT_EQ(result.Status, c.Status) << c.Arguments << "\n" << result.Output;
        EXPECT_NE(result.Output.find(c.Says), std::string::npos) << c.Arguments << "\n" << result.Output;
        EXPECT_EQ(result.Output.find_first_of("\x07\x1b"), std::string::npos) << c.Arguments;
    }
    EXPECT_TRUE(folder.Names().empty());
}

TEST(CliRun, HelpAndVersion)
{
    const CliResult help = RunCli("--help");
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Output.find("--output FILE"), std::string::npos);
    EXPECT_NE(help.Output.find("--bar-width-reduction MM"), std::string::npos);
    const CliResult version = RunCli("--version");
    EXPECT_EQ(version.Status, 0);
    // The version project(VERSION) names, major and minor, not one written into the program.
    EXPECT_EQ(version.Output, "lumistrand-cli " LUMISTRAND_PROJECT_VERSION "\n");
}

} // namespace
