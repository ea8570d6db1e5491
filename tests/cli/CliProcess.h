#pragma once
#include "tests/support/TestSupport.h"

#include <string>

// lumistrand-cli run as a user runs it, by the test binary's own build of
// it (LUMISTRAND_CLI_PATH).

struct CliResult {
    int Status;
    std::string Output;
};

// Output holds standard output and standard error together. Before is shell
// text in front of the command: variable assignments, or a ulimit and "&&".
inline CliResult RunCli(const std::string& arguments, const std::string& before = "")
{
    CliResult result{};
    result.Status = RunCommand(before + " " + std::string(LUMISTRAND_CLI_PATH) + " " + arguments + " 2>&1",
                               &result.Output);
    return result;
}

// Standard output alone, as a script reading the result gets it.
inline CliResult RunCliOutput(const std::string& arguments)
{
    CliResult result{};
    result.Status = RunCommand(std::string(LUMISTRAND_CLI_PATH) + " " + arguments + " 2>/dev/null", &result.Output);
    return result;
}
