#pragma once
#include "cli/CliOptions.h"
#include "settings/BarcodeSettings.h"

// Writes one image for each line of options.BatchPath into options.OutputDir,
// with the settings of every other option, on BatchJobCount workers. Each bad
// line and each file that cannot be written is reported on standard error as
// "LIST:LINE: message" (LIST "<stdin>" for standard input) while the other
// lines go on; at the end comes "N written, M failed". Returns the exit
// status: 0 when every line was written, 1 when any failed, 2 when the list
// or the folder cannot be used and nothing was done. For validated options.
int RunBatch(const CliOptions& options, const BarcodeSettings& settings);
