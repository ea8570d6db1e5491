#include "app/DecimalText.h"
#include "barcode/FontFace.h"
#include "barcode/RenderBarcode.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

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
        {"--width --output " + folder.File("a.tga"), 2, "--width needs a value"},
        {ShellQuote("--\x1b[2J"), 2, "unknown argument \"--\\x1b[2J\""},
        {"--output " + ShellQuote(folder.File("no\x1b]0;x\x07/a.tga")), 1,
         "Cannot write image file " + folder.File("no\\x1b]0;x\\x07/a.tga") + ": No such file or directory"},
    };
    ASSERT_EQ(symlink("/dev/full", folder.File("full.tga").c_str()), 0);   // a disk with no room
    for (const auto& c : cases) {
        const CliResult result = RunCli(c.Arguments);
        EXPECT_EQ(result.Status, c.Status) << c.Arguments << "\n" << result.Output;
        EXPECT_NE(result.Output.find(c.Says), std::string::npos) << c.Arguments << "\n" << result.Output;
        EXPECT_EQ(result.Output.find_first_of("\x07\x1b"), std::string::npos) << c.Arguments;
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"full.tga"});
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
    EXPECT_NE(result.Output.find("fonts-liberation2"), std::string::npos) << result.Output;
    EXPECT_FALSE(std::filesystem::exists(output));
}

// A fontconfig setup whose only face is the digit face with its glyph
// outlines overwritten: the face opens, but no character can be rendered.
std::string WriteDamagedFontConfig(const TemporaryFolder& folder)
{
    std::string face;
    EXPECT_EQ(RunCommand("fc-match -f '%{file}' " + ShellQuote(DigitFaceName), &face), 0);
    auto bytes = ReadFileBytes(face);
    const auto get = [&](std::size_t at, int size) {
        std::size_t value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
        return value;
    };
    bool damaged = false;
    for (std::size_t table = 0; table < get(4, 2); ++table) {
        const std::size_t record = 12 + 16 * table;
        if (std::string(bytes.begin() + static_cast<long>(record), bytes.begin() + static_cast<long>(record) + 4) == "glyf") {
            std::fill_n(bytes.begin() + static_cast<long>(get(record + 8, 4)), get(record + 12, 4), 0xFF);
            damaged = true;
        }
    }
    EXPECT_TRUE(damaged) << face << " has no glyph outlines to damage";
    std::filesystem::create_directory(folder.File("fonts"));
    WriteFileBytes(folder.File("fonts/damaged.ttf"), bytes);
    const std::string config = "<?xml version=\"1.0\"?><fontconfig><dir>" + folder.File("fonts") +
        "</dir><cachedir>" + folder.File("cache") + "</cachedir></fontconfig>";
    WriteFileBytes(folder.File("fonts.conf"), std::vector<std::uint8_t>(config.begin(), config.end()));
    return folder.File("fonts.conf");
}

// Only a size above the limit may be blamed on the size.
TEST(CliRun, ADamagedFontIsNotBlamedOnTheSize)
{
    TemporaryFolder folder;
    const std::string output = folder.File("a.png");
    const CliResult damaged = RunCli("--output " + ShellQuote(output),
                                     "FONTCONFIG_FILE=" + ShellQuote(WriteDamagedFontConfig(folder)));
    EXPECT_EQ(damaged.Status, 1) << damaged.Output;
    EXPECT_NE(damaged.Output.find("the digits cannot be drawn"), std::string::npos) << damaged.Output;
    EXPECT_EQ(damaged.Output.find("1 GiB"), std::string::npos) << damaged.Output;
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST(CliRun, ShortMemoryIsNotBlamedOnTheSize)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot start within a small address space";
#else
    TemporaryFolder folder;
    const std::string output = folder.File("a.png");
    // About 370 MB of pixels, well below the limit, in a 200 MB address space.
    const CliResult starved = RunCli("--zoom 300 --dpi 3000 --output " + ShellQuote(output), "ulimit -v 200000 &&");
    EXPECT_EQ(starved.Status, 1) << starved.Output;
    EXPECT_NE(starved.Output.find("not enough memory"), std::string::npos) << starved.Output;
    EXPECT_EQ(starved.Output.find("1 GiB"), std::string::npos) << starved.Output;
    EXPECT_FALSE(std::filesystem::exists(output));
#endif
}

// Help and version are the output asked for: lost, they are a failure.
TEST(CliRun, HelpAndVersionThatCannotBeWrittenFail)
{
    for (const char* arguments : {"--help >/dev/full", "--version >/dev/full", "--help >&-"}) {
        std::string output;
        const int status = RunCommand(ShellQuote(LUMISTRAND_CLI_PATH) + " 2>&1 " + arguments, &output);
        EXPECT_EQ(status, 1) << arguments;
        EXPECT_NE(output.find("Cannot write to standard output"), std::string::npos) << arguments << "\n" << output;
    }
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
