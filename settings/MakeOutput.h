#pragma once
#include "barcode/BarcodeImage.h"
#include "barcode/BarcodeLayout.h"
#include "barcode/PlanLayout.h"
#include "barcode/RenderFailure.h"
#include "imagefile/ByteSink.h"
#include "imagefile/OutputFormats.h"
#include "settings/BarcodeSettings.h"
#include "settings/ScanCheck.h"

#include <string>

// Making one output: settings and a format in, the file (or the bytes) in a
// sink out, or what stopped it. The command line's single file and every
// line of a batch, the dialog's Save and Copy all come through here, so they
// make the same output and refuse the same settings for the same reasons.

// What the scan check does: nothing (the dialog shows its own), a warning
// with the output written all the same, or a refusal.
enum class ScanCheckUse { Skip, Warn, Require };

struct OutputRequest {
    BarcodeSettings Settings;
    const OutputFormat* Format = nullptr;
    bool Background = true;   // vector formats: the white page under the symbol
    ScanCheckUse Scan = ScanCheckUse::Skip;
};

enum class OutputStage {
    None,              // made
    Render,            // the settings give no image or symbol (Render tells why)
    PageWithoutSize,   // the format writes the drawing's page as 0 wide or high
    Uncheckable,       // the raster the scan check reads cannot be made (Render tells why)
    Unscannable,       // the image does not read back (Scan tells why)
    Write,             // the format or the sink refused (Write tells why)
};

struct OutputProblem {
    OutputStage Stage = OutputStage::None;
    RenderFailure Render = RenderFailure::NoPixels;
    ScanCheck Scan{true, {}};
    OutputError Write;

    explicit operator bool() const { return Stage != OutputStage::None; }
};

struct OutputOutcome {
    OutputProblem Problem;
    // With ScanCheckUse::Warn, the check of what was written; Scans is true
    // when it was not checked.
    ScanCheck Scan{true, {}};
};

// Renders (or draws) the output, checks it and encodes it into the sink.
// *image is a raster the caller may keep from output to output; it is
// reused when it fits, and holds the rendered image afterwards (a vector
// format's scan check renders into it too).
OutputOutcome MakeOutput(const OutputRequest& request, ByteSink& sink, BarcodeImage* image);

// How the output image of the settings compares with what may be made, from
// the symbol's layout alone, in microseconds.
enum class OutputSizeVerdict {
    Fits,
    NoSymbol,         // no layout, or one without pixels
    BeyondMemory,     // more than MaxImageBytes
    BeyondFormat,     // wider or higher than the raster format holds
};

struct OutputSizeCheck {
    OutputSizeVerdict Verdict = OutputSizeVerdict::NoSymbol;
    PlanLayout Layout{};
};

// format may be null (no format's limit) or a vector format (none either).
OutputSizeCheck CheckOutputSize(const BarcodeSettings& settings, const OutputFormat* format);

// Why the settings give no image, in the words that follow "Barcode cannot
// be generated: ".
std::string DescribeRenderFailure(RenderFailure failure);

// The reason of a problem, the same wherever it is shown: after "Barcode
// cannot be generated: " (Render, PageWithoutSize), "Cannot write image file
// PATH: " (Write), "Cannot check that it scans: " (Uncheckable), or whole
// (Unscannable, "does not scan as ..."). remedies adds the command line's
// own advice where an option is the way out.
std::string DescribeOutputProblem(const OutputProblem& problem, const BarcodeSettings& settings, bool remedies);
