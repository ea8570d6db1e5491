// The command line of a build without a barcode reader (the Windows build):
// it says so wherever the check would have answered, refuses what it cannot
// honour, and writes the images it was asked for without a warning about a
// check it never made.
#include "settings/ScanCheck.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(CliNoScanCheck, ThisBuildHasNoReader)
{
    ASSERT_FALSE(ScanCheckIsBuiltIn()) << "these cases are for a build without the scan check";
}

TEST(CliNoScanCheck, SaysSoAndRefusesWhatNeedsTheCheck)
{
    TemporaryFolder folder;
    const std::string image = folder.File("a.png");
    const std::string refusal = std::string("--verify cannot be honoured: ") + ScanCheckNotBuiltInReason;
    const struct {
        const char* Name;
        std::string Arguments;
        int Status;
        std::string Said;     // in standard output and standard error together
        bool Writes;          // whether a.png is made
    } cases[] = {
        {"--verify with a file", "--verify --output " + ShellQuote(image), 2, refusal, false},
        {"--verify with --info", "--verify --info", 2, refusal, false},
        {"--verify with a batch", "--verify --batch - --output-dir " + ShellQuote(folder.Path().string()), 2,
         refusal, false},
        {"--help", "--help", 0, "This build has no barcode reader: --verify is refused, and --info reports\n"
                                "that the scan check is not built in.\n", false},
        {"--info", "--info", 0, std::string("Scans:           no: ") + ScanCheckNotBuiltInReason + "\n", false},
        {"--info --json", "--info --json",  0,
         std::string("\"scans\":false,\"scan_problem\":\"") + ScanCheckNotBuiltInReason + "\"", false},
        {"a file without --verify", "--output " + ShellQuote(image), 0, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(image);
        const CliResult result = RunCli(c.Arguments);
        EXPECT_EQ(result.Status, c.Status) << result.Output;
        if (c.Said.empty())
            EXPECT_EQ(result.Output, "") << "a file written without --verify warns of no check";
        else
            EXPECT_NE(result.Output.find(c.Said), std::string::npos) << result.Output;
        EXPECT_EQ(std::filesystem::exists(image), c.Writes);
    }
}

} // namespace
