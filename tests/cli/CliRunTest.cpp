#include "app/DecimalText.h"
#include "barcode/BarcodeLayout.h"
#include "barcode/RenderBarcode.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

namespace {

struct CliResult {
    int Status;
    std::string Output;   // standard output and standard error together
};

CliResult RunCli(const std::string& arguments, const std::string& environment = "")
{
    CliResult result{};
    result.Status = RunCommand(environment + " " + std::string(LUMISTRAND_CLI_PATH) + " " + arguments + " 2>&1",
                               &result.Output);
    return result;
}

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
    ReleaseBarcodeImage(&image);
}

struct FailureCase {
    std::string Arguments;
    int Status;
    std::string Says;
};

TEST(CliRun, FailuresSayWhatWentWrong)
{
    TemporaryFolder folder;
    const std::string missing = folder.File("no/such/folder/a.tga");
    const FailureCase cases[] = {
        {"--value 4006381333932 --output " + folder.File("a.tga"), 2, "the right one is 1"},
        {"--output " + folder.File("a.tif"), 2, "must end in"},
        {"--width abc --output " + folder.File("a.tga"), 2, "decimal number"},
        {"--frobnicate", 2, "Usage: lumistrand-cli"},
        {"--zoom 1000 --dpi 3000 --output " + folder.File("a.tga"), 1, "Barcode cannot be generated"},
        {"--zoom 0 --output " + folder.File("a.tga"), 1, "Barcode cannot be generated"},
        {"--output " + missing, 1, "Cannot write image file " + missing + ": No such file or directory"},
        {"--output " + folder.File("full.tga"), 1, "Cannot write image file"},
    };
    ASSERT_EQ(symlink("/dev/full", folder.File("full.tga").c_str()), 0);   // a disk with no room
    for (const auto& c : cases) {
        const CliResult result = RunCli(c.Arguments);
        EXPECT_EQ(result.Status, c.Status) << c.Arguments << "\n" << result.Output;
        EXPECT_NE(result.Output.find(c.Says), std::string::npos) << c.Arguments << "\n" << result.Output;
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"full.tga"});
}

double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Targa records each side in 16 bits and libjpeg takes at most 65500 pixels:
// such an image is refused from its size alone, before seconds of rendering
// and a gigabyte of raster, with the message a failed write gives.
TEST(CliRun, ASizeTheFormatCannotHoldIsRefusedBeforeRendering)
{
    struct Case {
        const char* Settings;
        const char* Name;
        std::int32_t MinWidth, MaxWidth, MinHeight;
    };
    const Case cases[] = {
        {"--width 466.6 --height 0 --dpi 3000", "wide.tga", 65536, 70000, 0},
        {"--width 1 --height 560 --dpi 3000", "high.tga", 0, 1000, 65536},
        {"--width 466.4 --height 0 --dpi 3000", "wide.jpg", 65501, 65535, 0},
        {"--width 1 --height 560 --dpi 3000", "high.jpeg", 0, 1000, 65501},
    };
    constexpr double CpuSecondsAllowed = 0.5;
    TemporaryFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Settings) + " " + c.Name);
        double W = 0, H = 0, D = 0;
        ASSERT_EQ(std::sscanf(c.Settings, "--width %lf --height %lf --dpi %lf", &W, &H, &D), 3);
        BarcodeLayout layout{};
        ASSERT_TRUE(ComputeBarcodeLayout(W, H, D, &layout));
        ASSERT_GE(layout.ImageWidth, c.MinWidth);
        ASSERT_LE(layout.ImageWidth, c.MaxWidth);
        ASSERT_GE(layout.ImageHeight, c.MinHeight);

        const std::string path = folder.File(c.Name);
        const double before = ChildrenCpuSeconds();
        const CliResult result = RunCli(std::string(c.Settings) + " --output " + ShellQuote(path));
        const double spent = ChildrenCpuSeconds() - before;
        EXPECT_EQ(result.Status, 1);
        EXPECT_EQ(result.Output,
                  "lumistrand-cli: Cannot write image file " + path + ": the image is too large for this format\n");
        EXPECT_LT(spent, CpuSecondsAllowed);
    }
    EXPECT_TRUE(folder.Names().empty());
}

// A machine without the face: the symbol is refused rather than drawn
// without its digits, and the message names the font to install.
TEST(CliRun, AMissingFontIsNamed)
{
    TemporaryFolder folder;
    const std::string config = folder.File("fonts.conf");
    const std::string empty = "<?xml version=\"1.0\"?><fontconfig><dir>" + folder.File("none") + "</dir><cachedir>" +
        folder.File("cache") + "</cachedir></fontconfig>";
    WriteFileBytes(config, std::vector<std::uint8_t>(empty.begin(), empty.end()));
    const std::string output = folder.File("a.png");
    const CliResult result = RunCli("--output " + ShellQuote(output), "FONTCONFIG_FILE=" + ShellQuote(config));
    EXPECT_EQ(result.Status, 1) << result.Output;
    EXPECT_NE(result.Output.find("Barcode cannot be generated"), std::string::npos) << result.Output;
    EXPECT_NE(result.Output.find("\"Arial\""), std::string::npos) << result.Output;
    EXPECT_NE(result.Output.find("fonts-liberation"), std::string::npos) << result.Output;
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST(CliRun, HelpAndVersion)
{
    const CliResult help = RunCli("--help");
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Output.find("--output FILE"), std::string::npos);
    const CliResult version = RunCli("--version");
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Output, "lumistrand-cli 1.0\n");
}

} // namespace
