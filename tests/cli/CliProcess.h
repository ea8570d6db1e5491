#pragma once
#include "tests/support/HeapPeak.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <unistd.h>

// lumistrand-cli run as a user runs it, by the test binary's own build of
// it (LUMISTRAND_CLI_PATH).

// The program whose memory a test measures from outside (peak resident size,
// an address-space limit): the shipped build's. Under AddressSanitizer this
// build's program carries shadow memory and a quarantine that swamp such
// figures, so it is the plain build's program when one is known
// (LUMISTRAND_PLAIN_BUILD), else null and the test is skipped.
inline const char* MeasuredCliPath()
{
#if !LUMISTRAND_ADDRESS_SANITIZER
    return LUMISTRAND_CLI_PATH;
#elif defined(LUMISTRAND_PLAIN_CLI_PATH)
    return access(LUMISTRAND_PLAIN_CLI_PATH, X_OK) == 0 ? LUMISTRAND_PLAIN_CLI_PATH : nullptr;
#else
    return nullptr;
#endif
}

struct CliResult {
    int Status;
    std::string Output;
};

// Output holds standard output and standard error together. Before is shell
// text in front of the command: variable assignments, or a ulimit and "&&".
inline CliResult RunCli(const std::string& arguments, const std::string& before = "",
                        const char* program = LUMISTRAND_CLI_PATH)
{
    CliResult result{};
    result.Status = RunCommand(before + " " + ShellQuote(program) + " " + arguments + " 2>&1", &result.Output);
    return result;
}

// Standard output alone, as a script reading the result gets it.
inline CliResult RunCliOutput(const std::string& arguments)
{
    CliResult result{};
    result.Status = RunCommand(std::string(LUMISTRAND_CLI_PATH) + " " + arguments + " 2>/dev/null", &result.Output);
    return result;
}
