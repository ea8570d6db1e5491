#include "cli/BatchRun.h"
#include "cli/CliOptions.h"
#include "cli/OutputJob.h"
#include "generated/ProductIdentity.h"
#include "imagefile/SaveInterruption.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
// Help and version are what the caller asked for; text that never arrived
// (a full disk, a closed pipe) must not pass for success.
int PrintToStandardOutput(const char* text)
{
    int error = 0;
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout))
        error = errno != 0 ? errno : EIO;
    if (std::fclose(stdout) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (error == 0)
        return 0;
    std::fprintf(stderr, "lumistrand-cli: Cannot write to standard output: %s\n", std::strerror(error));
    return ExitFailure;
}

} // namespace

int main(int argc, char** argv)
{
    InstallSaveInterruptHandlers();
    CliOptions options;
    std::string error;
    if (!ParseCliArguments(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
        std::fprintf(stderr, "lumistrand-cli: %s\n\n%s", error.c_str(), CliUsageText().c_str());
        return ExitUsage;
    }
    if (options.ShowHelp)
        return PrintToStandardOutput(CliUsageText().c_str());
    if (options.ShowVersion)
        return PrintToStandardOutput((std::string("lumistrand-cli ") + ProductVersion + "\n").c_str());
    BarcodeSettings settings{};
    if (!ValidateCliOptions(options, &settings, &error)) {
        std::fprintf(stderr, "lumistrand-cli: %s\nTry 'lumistrand-cli --help'.\n", error.c_str());
        return ExitUsage;
    }
    if (!options.BatchPath.empty())
        return RunBatch(options, settings);
    const OutputJob job{settings, options.OutputPath, options.NoBackground, options.Verify};
    BarcodeImage image{};
    std::string message;
    const bool written = WriteOutputJob(job, &image, &message);
    ReleaseBarcodeImage(&image);
    if (!written) {
        std::fprintf(stderr, "lumistrand-cli: %s\n", message.c_str());
        return ExitFailure;
    }
    return 0;
}
