#include "cli/BatchOptions.h"

#include "cli/EscapeControlBytes.h"
#include "imagefile/OutputFormats.h"
#include "platform/PhysicalMemory.h"
#include "platform/UsableCores.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr std::string_view DefaultBatchFormat = "png";
constexpr std::size_t MaxJobsDigits = 3;
constexpr std::size_t MaxMemoryDigits = 7;
constexpr std::uint64_t BytesPerMib = std::uint64_t{1} << 20;
// Where the system will not tell its memory.
constexpr std::uint64_t FallbackBudgetBytes = std::uint64_t{1} << 30;

bool IsBatchFormat(const std::string& text)
{
    return FindOutputFormatNamed(text) != nullptr;
}

// A whole number from 1 to MaxBatchJobs, or 0 when the text is anything else.
int ParseJobCount(const std::string& text)
{
    if (text.empty() || text.size() > MaxJobsDigits || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int count = std::stoi(text);
    return count >= 1 && count <= MaxBatchJobs ? count : 0;
}

// A whole number of MiB within the range, or 0 when the text is anything
// else.
std::uint64_t ParseMemoryMib(const std::string& text)
{
    if (text.empty() || text.size() > MaxMemoryDigits || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const std::uint64_t mib = std::stoull(text);
    return mib >= MinBatchMemoryMib && mib <= MaxBatchMemoryMib ? mib : 0;
}

bool Refuse(std::string* error, const std::string& message)
{
    *error = message;
    return false;
}

} // namespace

std::string OutputFormatList()
{
    return ListOutputExtensions(false);
}

bool ValidateBatchOptions(const CliOptions& options, std::string* error)
{
    const bool batch = !options.BatchPath.empty();
    const bool standardOutput = options.OutputPath == StandardOutputName;
    if (!options.FormatText.empty() && (batch || standardOutput) && !IsBatchFormat(options.FormatText))
        return Refuse(error, "--format takes " + OutputFormatList() + ", not \"" +
                                 EscapeControlBytes(options.FormatText) + "\"");
    if (!batch) {
        if (!options.OutputDir.empty())
            return Refuse(error, "--output-dir is used only with --batch");
        if (standardOutput && options.FormatText.empty())
            return Refuse(error, "--output - needs --format FORMAT, the format to write: " +
                                     OutputFormatList());
        if (!standardOutput && !options.FormatText.empty())
            return Refuse(error, "--format is used only with --batch and --output -; the extension of --output "
                                 "names the format");
        if (!options.JobsText.empty())
            return Refuse(error, "--jobs is used only with --batch");
        if (!options.MaxMemoryText.empty())
            return Refuse(error, "--max-memory is used only with --batch");
        return true;
    }
    if (!options.OutputPath.empty())
        return Refuse(error, "--batch writes into --output-dir, not to --output");
    if (options.ShowInfo)
        return Refuse(error, "--info writes no file: leave out --output and --batch");
    if (options.OutputDir.empty())
        return Refuse(error, "--batch needs --output-dir DIR, the folder to write into");
    if (!options.JobsText.empty() && ParseJobCount(options.JobsText) == 0)
        return Refuse(error, "--jobs takes a whole number from 1 to " + std::to_string(MaxBatchJobs) + ", not \"" +
                                 EscapeControlBytes(options.JobsText) + "\"");
    if (!options.MaxMemoryText.empty() && ParseMemoryMib(options.MaxMemoryText) == 0)
        return Refuse(error, "--max-memory takes a whole number of MiB from " + std::to_string(MinBatchMemoryMib) +
                                 " to " + std::to_string(MaxBatchMemoryMib) + ", not \"" +
                                 EscapeControlBytes(options.MaxMemoryText) + "\"");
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
    return std::clamp(UsableCoreCount(), 1, MaxBatchJobs);
}

std::uint64_t BatchMemoryBudgetBytes(const CliOptions& options)
{
    if (!options.MaxMemoryText.empty())
        return ParseMemoryMib(options.MaxMemoryText) * BytesPerMib;
    const std::uint64_t physical = PhysicalMemoryBytes();
    if (physical == 0)
        return FallbackBudgetBytes;
    return physical / 2;
}
