// A mistake in the arguments, as a new user first makes one.
#include "tests/cli/CliProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* TryHelp = "Try 'lumistrand-cli --help'.\n";

struct UsageCase {
    std::string Arguments;
    std::string Says;   // the whole first line after "lumistrand-cli: "
};

// A mistake in the arguments is one line and a pointer to the help, never
// the whole help; nothing is written and the status is 2.
TEST(CliUsage, AMistakeIsOneLineAndAPointerToTheHelp)
{
    TemporaryFolder folder;
    const std::string out = ShellQuote(folder.File("a.png"));
    const UsageCase cases[] = {
        {"--frobnicate --output " + out, "unknown argument \"--frobnicate\""},
        {"stray --output " + out, "unknown argument \"stray\""},
        {"--output " + out + " --value", "--value needs a value"},
        {"--value --output " + out, "--value needs a value"},
        {"--output", "--output needs a value"},
        {"--verify=yes --output " + out, "--verify takes no value"},
        {"--info --json --output " + out, "--info writes no file: leave out --output and --batch"},
        {"--json", "--json goes with --info"},
        {"--info --output " + out, "--info writes no file: leave out --output and --batch"},
        {"", "--output FILE is required"},
        {"--width 0 --output " + out, "--width must be above 0 and at most 1000, not 0"},
        {"--zoom 0 --output " + out, "--zoom must be above 0 and at most 1000, not 0"},
        {"--dpi 0 --output " + out, "--dpi must be above 0 and at most 3000, not 0"},
        {"--dpi 0 --info", "--dpi must be above 0 and at most 3000, not 0"},
        {"--dpi 3001 --output " + out, "--dpi must be above 0 and at most 3000, not 3001"},
        {"--output -", "--output - needs --format FORMAT, the format to write: png, jpg, jpeg, tga, pdf, svg or eps"},
        {"--output - --format gif", "--format takes png, jpg, jpeg, tga, pdf, svg or eps, not \"gif\""},
        {"--format jpeg --output " + out,
         "--format is used only with --batch and --output -; the extension of --output names the format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments);
        const CliResult result = RunCli(c.Arguments + " </dev/null");
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Output, "lumistrand-cli: " + c.Says + "\n" + TryHelp);
        EXPECT_TRUE(folder.Names().empty());
    }
}

} // namespace
