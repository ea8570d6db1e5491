#include "settings/DecimalText.h"
#include "tests/cli/CliProcess.h"
#include "tests/imagefile/VectorFileReading.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

std::string Read(const std::string& command)
{
    std::string output;
    EXPECT_EQ(RunCommand(command + " 2>&1", &output), 0) << command << "\n" << output;
    return output;
}

double FieldValue(const char* text)
{
    return ParseDecimal(text, 0.0f, 0);
}

// The page of every vector file is the symbol's total size, from the same
// field conversions as the raster; the resolution plays no part.
TEST(CliVectorFiles, PageIsTheSymbolsSizeWhateverTheResolution)
{
    const struct {
        const char* Width;
        const char* Height;
        const char* Zoom;
        const char* Dpi;
    } cases[] = {
        {"31.35", "22.85", "100", "300"},
        {"31.35", "22.85", "100", "72"},
        {"26.4", "10", "150", "1200"},
        {"1000", "1000", "1000", "3000"},   // far beyond any raster's reach
    };
    TemporaryFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height << " at " << c.Zoom << " %, " << c.Dpi << " dpi");
        const double zoom = FieldValue(c.Zoom) * 0.01;
        const double W = FieldValue(c.Width) * zoom;
        const double H = FieldValue(c.Height) * zoom;
        const double pageWidthMm = W * 113.0 / 95.0;
        const double pageHeightMm = W * 3.08 / 31.35 + H;
        const std::string options = std::string("--width ") + c.Width + " --height " + c.Height + " --zoom " + c.Zoom +
            " --dpi " + c.Dpi + " --output ";

        const std::string pdf = folder.File("a.pdf");
        ASSERT_EQ(RunCli(options + ShellQuote(pdf)).Status, 0);
        const auto box = NumbersAfter(Read("pdfinfo -box " + ShellQuote(pdf)), "MediaBox:", 4);
        ASSERT_EQ(box.size(), 4u);
        EXPECT_NEAR(box[2], pageWidthMm * 72 / 25.4, 0.01);
        EXPECT_NEAR(box[3], pageHeightMm * 72 / 25.4, 0.01);
        Read("qpdf --check " + ShellQuote(pdf));   // ends with 0 only without errors or warnings

        const std::string svg = folder.File("a.svg");
        ASSERT_EQ(RunCli(options + ShellQuote(svg)).Status, 0);
        EXPECT_NEAR(std::stod(Read("xmllint --xpath 'string(/*/@width)' " + ShellQuote(svg))), pageWidthMm, 0.001);
        EXPECT_NEAR(std::stod(Read("xmllint --xpath 'string(/*/@height)' " + ShellQuote(svg))), pageHeightMm, 0.001);

        const std::string eps = folder.File("a.eps");
        ASSERT_EQ(RunCli(options + ShellQuote(eps)).Status, 0);
        const auto hiRes = NumbersAfter(Read("cat " + ShellQuote(eps)), "%%HiResBoundingBox:", 4);
        ASSERT_EQ(hiRes.size(), 4u);
        EXPECT_NEAR(hiRes[2], pageWidthMm * 72 / 25.4, 0.0001);
        EXPECT_NEAR(hiRes[3], pageHeightMm * 72 / 25.4, 0.0001);
    }
}

TEST(CliVectorFiles, NoBackgroundLeavesOutTheWhitePage)
{
    TemporaryFolder folder;
    const std::string svg = folder.File("a.svg");
    for (const bool background : {true, false}) {
        ASSERT_EQ(RunCli((background ? "" : "--no-background ") + std::string("--output ") + ShellQuote(svg)).Status, 0);
        EXPECT_EQ(std::stoi(Read("xmllint --xpath 'count(//*[local-name()=\"rect\"])' " + ShellQuote(svg))),
                  background ? 1 : 0);
    }
}

// The reduction reaches the vector files exactly: the first bar (the start
// guard's, one module wide) loses half of it from each side.
TEST(CliVectorFiles, BarWidthReductionIsAppliedExactly)
{
    TemporaryFolder folder;
    const std::string svg = folder.File("a.svg");
    std::vector<double> firstBar[2];
    const char* reductions[] = {"0", "0.08"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(RunCli(std::string("--bar-width-reduction ") + reductions[i] + " --output " + ShellQuote(svg)).Status,
                  0);
        const std::string path = Read("xmllint --xpath 'string(//*[local-name()=\"path\"]/@d)' " + ShellQuote(svg));
        std::istringstream steps(path.substr(1));   // "M left top H right ..."
        double left = 0, top = 0, right = 0;
        char verb = 0;
        steps >> left >> top >> verb >> right;
        ASSERT_EQ(verb, 'H') << path.substr(0, 60);
        firstBar[i] = {left, right};
    }
    const double module = FieldValue("31.35") / 95;
    EXPECT_NEAR(firstBar[0][0], 11 * module, 0.00001);
    EXPECT_NEAR(firstBar[0][1], 12 * module, 0.00001);
    EXPECT_NEAR(firstBar[1][0], 11 * module + 0.04, 0.00001);
    EXPECT_NEAR(firstBar[1][1], 12 * module - 0.04, 0.00001);
}

TEST(CliVectorFiles, FailuresSayWhatWentWrongAndLeaveNoFile)
{
    TemporaryFolder folder;
    const std::string missing = folder.File("no/such/folder/a.pdf");
    const struct {
        std::string Arguments;
        int Status;
        std::string Says;
    } cases[] = {
        {"--zoom 0 --output " + folder.File("a.pdf"), 2, "--zoom must be above 0 and at most 1000, not 0"},
        {"--width 0 --output " + folder.File("a.svg"), 2, "--width must be above 0 and at most 1000, not 0"},
        {"--output " + missing, 1, "Cannot write image file " + missing + ": No such file or directory"},
        {"--output " + folder.File("full.eps"), 1, "Cannot write image file"},
        {"--output " + folder.File("a.ps"), 2, "must end in"},
    };
    ASSERT_EQ(symlink("/dev/full", folder.File("full.eps").c_str()), 0);   // a disk with no room
    for (const auto& c : cases) {
        const CliResult result = RunCli(c.Arguments);
        EXPECT_EQ(result.Status, c.Status) << c.Arguments << "\n" << result.Output;
        EXPECT_NE(result.Output.find(c.Says), std::string::npos) << c.Arguments << "\n" << result.Output;
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"full.eps"});
}

// A page that a format writes as 0 wide is refused, and no file is made:
// readers refuse such a page. Each
// format is judged by its own numbers: SVG writes millimetres to five
// decimals, PDF and EPS points to four, so a page 0.00001 mm wide is an SVG
// file and neither of the others. The smallest pages written are read.
TEST(CliVectorFiles, APageWrittenAsZeroIsRefusedAsAWidthOfZero)
{
    TemporaryFolder folder;
    const std::string withoutSize = "lumistrand-cli: Barcode cannot be generated: these settings give a symbol "
                                    "without size; raise the width or zoom\n";
    const struct {
        const char* Sizes;
        const char* File;
        bool Written;
        const char* Reader;   // a command that fails on a page it cannot use
    } cases[] = {
        {"--width 0.01 --zoom 0.001", "tiny.pdf", false, nullptr},
        {"--width 0.01 --zoom 0.001", "tiny.svg", false, nullptr},
        {"--width 0.01 --zoom 0.001", "tiny.eps", false, nullptr},
        {"--width 0.01 --zoom 0.1", "small.pdf", false, nullptr},
        {"--width 0.01 --zoom 0.1", "small.svg", true, "rsvg-convert "},
        {"--width 0.01 --zoom 0.1", "small.eps", false, nullptr},
        {"--width 0.01 --zoom 1", "least.pdf", true, "pdfinfo "},
        {"--width 0.01 --zoom 1", "least.svg", true, "rsvg-convert "},
        {"--width 0.01 --zoom 1", "least.eps", true, "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=bbox "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Sizes << " " << c.File);
        const std::string path = folder.File(c.File);
        const CliResult result = RunCli(std::string(c.Sizes) + " --output " + ShellQuote(path));
        EXPECT_EQ(std::filesystem::exists(path), c.Written);
        if (!c.Written) {
            EXPECT_EQ(result.Status, 1);
            EXPECT_EQ(result.Output, withoutSize);
            continue;
        }
        EXPECT_EQ(result.Status, 0) << result.Output;
        std::string output;
        EXPECT_EQ(RunCommand(c.Reader + ShellQuote(path) + " 2>&1 >/dev/null", &output), 0) << output;
    }
}

// The raster that --verify reads a vector file from has the raster limit; the
// file has none. Past the limit the check, not the file, cannot be made,
// and the message says so instead of blaming the resolution for too few
// pixels.
TEST(CliVectorFiles, VerifyNamesTheChecksRasterWhenItAloneIsTooLarge)
{
    TemporaryFolder folder;
    const std::string pdf = folder.File("v.pdf");
    const std::string large = "--width 1000 --zoom 1000 --output " + ShellQuote(pdf);
    const CliResult verified = RunCli("--verify " + large);
    EXPECT_EQ(verified.Status, 1);
    EXPECT_EQ(verified.Output, "lumistrand-cli: Cannot check that it scans: the image the check reads at 300 dpi "
                               "would be larger than 1 GiB; lower the resolution, or drop --verify\n");
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(RunCli(large).Status, 0);
    EXPECT_TRUE(std::filesystem::exists(pdf));
    std::filesystem::remove(pdf);
    const CliResult lower = RunCli("--verify --dpi 10 " + large);
    EXPECT_EQ(lower.Status, 0) << lower.Output;
    EXPECT_TRUE(std::filesystem::exists(pdf));
}

} // namespace
