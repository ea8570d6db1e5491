#pragma once
#include "settings/BarcodeSettings.h"
#include "settings/MakeOutput.h"

#include <string>

// The checks Copy and Save make before they start any work: from the
// symbol's layout alone, in microseconds, so that settings that cannot give
// the output are refused at once rather than after minutes of rendering.

// What Copy and Save say when the settings give no symbol.
inline constexpr const char* NoBarcodeMessage = "Barcode cannot be generated";

// NoBarcodeMessage when the settings encode no symbol (an EAN-13 value not
// beginning with 12 digits, say) or give an image without pixels; empty
// otherwise.
std::string RefuseNoSymbol(const BarcodeSettings& settings);

// Why the output image cannot be made in the format (null for the
// clipboard, which has no limit of its own): its pixels would exceed the
// memory one image may take, or the format's largest width or height. Empty
// when it can.
std::string RefuseOutputImage(const BarcodeSettings& settings, const OutputFormat* format);

// The error box's text for a problem of making the output: what failed on
// the first line (NoBarcodeMessage when the settings give no symbol, else
// writeFailed) and the reason on the second, in the words the command line
// uses for the same failure.
std::string WordOutputProblem(const char* writeFailed, const OutputProblem& problem,
                              const BarcodeSettings& settings);
