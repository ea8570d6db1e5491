#pragma once
#include "cli/CliOptions.h"

#include <string>

// The most images a batch makes at once; the interrupt handlers have room to
// know every worker's temporary file by name.
inline constexpr int MaxBatchJobs = 256;

// The checks of --batch, --output-dir, --format and --jobs, made before any
// work: a batch writes into a folder and nowhere else, and a format or a
// worker count that cannot be honoured is refused rather than guessed.
bool ValidateBatchOptions(const CliOptions& options, std::string* error);

// The extension, with its dot, that lines without a file name get from
// --format (".png" when it is not given). Only for validated options.
std::string BatchDefaultExtension(const CliOptions& options);

// The worker count --jobs asks for, else one per core. Only for validated
// options.
int BatchJobCount(const CliOptions& options);
