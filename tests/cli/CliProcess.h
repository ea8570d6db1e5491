#pragma once
#include "tests/support/TestSupport.h"

#include <string>

// lumistrand-cli run as a user runs it, by the test binary's own build of
// it (LUMISTRAND_CLI_PATH). Each system has its own way of starting it
// (LinuxCliProcess.cpp, WindowsCliProcess.cpp); the arguments are shell
// words on both, as ShellQuote makes them, followed by any of the
// redirections "< FILE", "> FILE" and "2> FILE" (/dev/null for nothing).

struct CliResult {
    int Status;
    std::string Output;
};

// Output holds standard output and standard error together. Before is shell
// text in front of the command: variable assignments, or a ulimit and "&&"
// (Linux only).
CliResult RunCli(const std::string& arguments, const std::string& before = "",
                 const char* program = LUMISTRAND_CLI_PATH);

// Standard output alone, as a script reading the result gets it.
CliResult RunCliOutput(const std::string& arguments);
