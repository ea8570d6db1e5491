#include "cli/BatchOptions.h"
#include "cli/BatchRun.h"
#include "cli/CliOptions.h"
#include "cli/InfoReport.h"
#include "cli/OutputJob.h"
#include "generated/ProductIdentity.h"
#include "platform/ConsoleStreams.h"
#include "platform/SaveInterruption.h"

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

// One line for any mistake in the arguments: the whole help would bury it.
int RefuseUsage(const std::string& error)
{
    std::fprintf(stderr, "lumistrand-cli: %s\nTry 'lumistrand-cli --help'.\n", error.c_str());
    return ExitUsage;
}

// The report goes out whether or not the image would scan; with --verify a
// script also learns from the status that it would not.
int ShowInfo(const CliOptions& options, const BarcodeSettings& settings)
{
    std::string report;
    std::string error;
    bool scans = false;
    if (!FormatInfoReport(settings, options.Json, &report, &scans, &error)) {
        std::fprintf(stderr, "lumistrand-cli: %s\n", error.c_str());
        return ExitFailure;
    }
    const int printed = PrintToStandardOutput(report.c_str());
    return printed == 0 && options.Verify && !scans ? ExitFailure : printed;
}

} // namespace

int main(int argc, char** argv)
{
    InstallSaveInterruptHandlers();
    PrepareStandardStreams();
    CliOptions options;
    std::string error;
    if (!ParseCliArguments(CommandLineArguments(argc, argv), &options, &error))
        return RefuseUsage(error);
    if (options.ShowHelp)
        return PrintToStandardOutput(CliUsageText().c_str());
    if (options.ShowVersion)
        return PrintToStandardOutput((std::string("lumistrand-cli ") + ProductVersion + "\n").c_str());
    BarcodeSettings settings{};
    if (!ValidateCliOptions(options, &settings, &error))
        return RefuseUsage(error);
    if (options.ShowInfo)
        return ShowInfo(options, settings);
    if (!options.BatchPath.empty())
        return RunBatch(options, settings);
    OutputJob job{settings, options.OutputPath, options.NoBackground, options.Verify, -1, nullptr, {}};
    if (options.OutputPath == StandardOutputName) {
        // Image bytes on a terminal are garbage on the screen and can set
        // its modes; what was meant is surely a pipe or a file.
        if (IsTerminal(fileno(stdout))) {
            std::fprintf(stderr, "lumistrand-cli: standard output is a terminal; send the image to a file or a "
                                 "pipe (--output - > FILE)\n");
            return ExitUsage;
        }
        job.StandardOutputFormat = BatchDefaultExtension(options);
    }
    BarcodeImage image{};
    std::string message;
    std::string warning;
    const bool written = WriteOutputJob(job, &image, &message, &warning);
    if (!written) {
        std::fprintf(stderr, "lumistrand-cli: %s\n", message.c_str());
        return ExitFailure;
    }
    if (!warning.empty())
        std::fprintf(stderr, "lumistrand-cli: warning: %s\n", warning.c_str());
    return 0;
}
