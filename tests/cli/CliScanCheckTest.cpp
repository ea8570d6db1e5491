// --verify and what --info says of the scan check.
#include "tests/cli/CliProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// File's extension picks the format written, so the CliVerify tests run on a raster and on a
// vector output; Name only labels the case.
struct VerifyCase {
    const char* Name;
    const char* File;
};

// googletest finds this by argument-dependent lookup and shows the name when a case fails; without
// it the struct's raw bytes, two pointers, would be printed.
void PrintTo(const VerifyCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CliVerify : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(CliVerify, RefusesModulesUnderAPixelAndWritesNothing)
{
    TemporaryFolder folder;
    const std::string path = folder.File(GetParam().File);
    const CliResult result = RunCli("--verify --dpi 72 --output " + ShellQuote(path));
    EXPECT_EQ(result.Status, 1);
    // Compared whole, so an extra line or warning fails too. The figure is the 0.33 mm module at
    // 72 dpi: 0.33 * 72 / 25.4 = 0.935 pixels, under the 1.5 asked for.
    EXPECT_EQ(result.Output,
              "lumistrand-cli: does not scan as 0123456789012: modules are 0.935 pixels wide; at least 1.5 are "
              "needed (or a whole number): raise the width, zoom or resolution\n");
    EXPECT_TRUE(folder.Names().empty());   // neither the file nor a temporary one
}

TEST_P(CliVerify, KeepsTheOldFileWhenTheNewOneDoesNotScan)
{
    TemporaryFolder folder;
    const std::string path = folder.File(GetParam().File);
    // Three bytes that are no image play the earlier result. They must survive byte for byte, and
    // the folder's single entry shows that no temporary file stays beside them.
    WriteFileBytes(path, {'o', 'l', 'd'});
    EXPECT_EQ(RunCliOutput("--verify --dpi 72 --output " + ShellQuote(path)).Status, 1);
    EXPECT_EQ(ReadFileBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(folder.Names().size(), 1u);
}

TEST_P(CliVerify, WritesWhatScans)
{
    TemporaryFolder folder;
    const std::string path = folder.File(GetParam().File);
    const CliResult result = RunCli("--verify --output " + ShellQuote(path));
    EXPECT_EQ(result.Status, 0) << result.Output;
    EXPECT_EQ(result.Output, "");
    EXPECT_FALSE(ReadFileBytes(path).empty());
    EXPECT_EQ(folder.Names().size(), 1u);
}

// --info alone always reports, with status 0; with --verify the status also
// says whether the image would scan, the report printed either way.
TEST(CliInfoVerify, TheStatusSaysWhetherItWouldScan)
{
    const struct {
        const char* Arguments;
        int Status;
        const char* Scans;
    } cases[] = {
        {"--info", 0, "Scans:           yes\n"},
        {"--info --dpi 72", 0, "Scans:           no: modules are 0.935 pixels wide"},
        {"--info --verify", 0, "Scans:           yes\n"},
        {"--info --verify --dpi 72", 1, "Scans:           no: modules are 0.935 pixels wide"},
        {"--verify --info --height 0.1", 1, "Scans:           no: the bars are 2 pixels tall"},
        {"--info --json --verify --dpi 72", 1, "\"scans\":false"},
        {"--info --json --verify", 0, "\"scans\":true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments);
        const CliResult result = RunCliOutput(c.Arguments);
        EXPECT_EQ(result.Status, c.Status);
        EXPECT_NE(result.Output.find(c.Scans), std::string::npos) << result.Output;
        // RunCli catches both streams and the redirection takes standard output away, so what is
        // left is standard error: it must be empty even where the status is 1.
        EXPECT_EQ(RunCli(c.Arguments + std::string(" >/dev/null")).Output, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, CliVerify,
                         ::testing::Values(VerifyCase{"raster", "label.png"}, VerifyCase{"vector", "label.pdf"}));

} // namespace
