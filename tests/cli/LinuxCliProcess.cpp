/*
 * Both functions run the tool through the shell for its status and output; one merges standard
 * error in, the other drops it.
 */
#include "tests/cli/CliProcess.h"

#include "tests/support/LinuxTestSupport.h"

CliResult RunCli(const std::string& arguments, const std::string& before, const char* program)
{
    CliResult result{};
    // Only the program is quoted: the shell must act on a prefix such as "ulimit -f 8;" and on
    // redirections in the arguments.
    result.Status = RunCommand(before + " " + ShellQuote(program) + " " + arguments + " 2>&1", &result.Output);
    return result;
}

CliResult RunCliOutput(const std::string& arguments)
{
    CliResult result{};
    result.Status = RunCommand(std::string(LUMISTRAND_CLI_PATH) + " " + arguments + " 2>/dev/null", &result.Output);
    return result;
}
