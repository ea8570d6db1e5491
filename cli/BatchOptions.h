#pragma once
#include "cli/CliOptions.h"

#include <cstdint>
#include <string>

// The most images a batch makes at once; the interrupt handlers have room to
// know every worker's temporary file by name.
inline constexpr int MaxBatchJobs = 256;

// The range of --max-memory, in MiB: from a budget that makes every image
// alone to more than any machine we run on has.
inline constexpr std::uint64_t MinBatchMemoryMib = 1;
inline constexpr std::uint64_t MaxBatchMemoryMib = std::uint64_t{1} << 20;

// What --format takes: every extension --output takes, without its dot
// ("png, jpg, ... or eps").
std::string OutputFormatList();

// The checks of --batch, --output-dir, --format, --jobs and --max-memory, made before any
// work: a batch writes into a folder and nowhere else, and a format or a
// worker count that cannot be honoured is refused rather than guessed.
// --format also names the format of --output - (standard output), which
// needs it.
bool ValidateBatchOptions(const CliOptions& options, std::string* error);

// The extension, with its dot, that lines without a file name get from
// --format (".png" when it is not given), and standard output's format. Only
// for validated options.
std::string BatchDefaultExtension(const CliOptions& options);

// The worker count --jobs asks for, else one per core. Only for validated
// options.
int BatchJobCount(const CliOptions& options);

// The bytes the images being made may take together: --max-memory, else half
// the physical memory, which leaves the rest to the system and other
// programs. Only for validated options.
std::uint64_t BatchMemoryBudgetBytes(const CliOptions& options);
