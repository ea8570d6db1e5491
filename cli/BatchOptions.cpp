#include "cli/BatchOptions.h"

#include "cli/EscapeControlBytes.h"

#include <algorithm>
#include <array>
#include <sched.h>
#include <string_view>
#include <thread>

namespace {

constexpr std::array<std::string_view, 6> BatchFormats = {"png", "jpg", "tga", "pdf", "svg", "eps"};
constexpr std::string_view DefaultBatchFormat = "png";
constexpr std::size_t MaxJobsDigits = 3;

bool IsBatchFormat(const std::string& text)
{
    return std::find(BatchFormats.begin(), BatchFormats.end(), text) != BatchFormats.end();
}

// A whole number from 1 to MaxBatchJobs, or 0 when the text is anything else.
int ParseJobCount(const std::string& text)
{
    if (text.empty() || text.size() > MaxJobsDigits || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int count = std::stoi(text);
    return count >= 1 && count <= MaxBatchJobs ? count : 0;
}

bool Refuse(std::string* error, const std::string& message)
{
    *error = message;
    return false;
}

} // namespace

bool ValidateBatchOptions(const CliOptions& options, std::string* error)
{
    const bool batch = !options.BatchPath.empty();
    if (!batch) {
        if (!options.OutputDir.empty())
            return Refuse(error, "--output-dir is used only with --batch");
        if (!options.FormatText.empty())
            return Refuse(error, "--format is used only with --batch; the extension of --output names the format");
        if (!options.JobsText.empty())
            return Refuse(error, "--jobs is used only with --batch");
        return true;
    }
    if (!options.OutputPath.empty())
        return Refuse(error, "--batch writes into --output-dir, not to --output");
    if (options.ShowInfo)
        return Refuse(error, "--info writes no file: leave out --output and --batch");
    if (options.OutputDir.empty())
        return Refuse(error, "--batch needs --output-dir DIR, the folder to write into");
    if (!options.FormatText.empty() && !IsBatchFormat(options.FormatText))
        return Refuse(error, "--format takes png, jpg, tga, pdf, svg or eps, not \"" +
                                 EscapeControlBytes(options.FormatText) + "\"");
    if (!options.JobsText.empty() && ParseJobCount(options.JobsText) == 0)
        return Refuse(error, "--jobs takes a whole number from 1 to " + std::to_string(MaxBatchJobs) + ", not \"" +
                                 EscapeControlBytes(options.JobsText) + "\"");
    return true;
}

std::string BatchDefaultExtension(const CliOptions& options)
{
    return "." + (options.FormatText.empty() ? std::string(DefaultBatchFormat) : options.FormatText);
}

int BatchJobCount(const CliOptions& options)
{
    if (!options.JobsText.empty())
        return ParseJobCount(options.JobsText);
    // The cores this process may run on (taskset, a container's share), not
    // all that the machine has.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
        ? CPU_COUNT(&allowed)
        : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, MaxBatchJobs);
}
