#include "settings/MakeOutput.h"

#include "barcode/Ean13.h"
#include "barcode/FontFace.h"
#include "settings/OutputDrawing.h"
#include "settings/OutputImage.h"
#include "settings/SymbolSettings.h"

#include <mutex>

namespace {

OutputOutcome Refuse(OutputStage stage, RenderFailure failure)
{
    OutputOutcome outcome;
    outcome.Problem.Stage = stage;
    outcome.Problem.Render = failure;
    return outcome;
}

OutputOutcome RefuseWrite(OutputError error)
{
    OutputOutcome outcome;
    outcome.Problem.Stage = OutputStage::Write;
    outcome.Problem.Write = std::move(error);
    return outcome;
}

OutputOutcome RefuseUnscannable(ScanCheck check)
{
    OutputOutcome outcome;
    outcome.Problem.Stage = OutputStage::Unscannable;
    outcome.Problem.Scan = std::move(check);
    return outcome;
}

// The raster a vector file is judged by may be beyond the raster limit where
// the file itself is not: the check, not the file, is what cannot be made.
OutputOutcome RefuseUncheckable(RenderFailure failure)
{
    switch (failure) {
    case RenderFailure::NoImageSize:
    case RenderFailure::TooLarge:
    case RenderFailure::OutOfMemory:
        return Refuse(OutputStage::Uncheckable, failure);
    case RenderFailure::NoPixels:
        return RefuseUnscannable(ScanCheck{false, "no image can be made at this resolution to read"});
    default:
        return Refuse(OutputStage::Render, failure);
    }
}

// Whether the drawing's settings read back, by the raster of the same
// settings at the resolution. Unrequired, a raster that cannot be made is
// only the reason of a warning.
OutputOutcome CheckDrawingScans(const OutputRequest& request, BarcodeImage* image)
{
    OutputOutcome outcome;
    if (request.Scan == ScanCheckUse::Warn) {
        outcome.Scan = CheckOutputScansInto(request.Settings, image);
        return outcome;
    }
    RenderFailure failure{};
    if (!RenderOutputImage(request.Settings, image, &failure))
        return RefuseUncheckable(failure);
    const ScanCheck check = CheckImageScans(*image, request.Settings);
    return check.Scans ? outcome : RefuseUnscannable(check);
}

OutputOutcome MakeDrawing(const OutputRequest& request, ByteSink& sink, BarcodeImage* image)
{
    SymbolDrawing drawing{};
    if (!DrawOutputSymbol(request.Settings, &drawing)) {
        // The value, the sizes and the reduction were checked, so only the
        // face can fail: missing, or unable to give the digits' outlines.
        const bool noFace = [] {
            const std::lock_guard<std::mutex> lock(DigitFaceMutex());
            return GetDigitFace() == nullptr;
        }();
        return Refuse(OutputStage::Render, noFace ? RenderFailure::NoFont : RenderFailure::DigitsNotDrawn);
    }
    // A page that the format writes as 0 wide or high is as good as none.
    if (!request.Format->HasPageSize(drawing))
        return Refuse(OutputStage::PageWithoutSize, RenderFailure::NoPixels);
    OutputOutcome outcome;
    if (request.Scan != ScanCheckUse::Skip) {
        outcome = CheckDrawingScans(request, image);
        if (outcome.Problem)
            return outcome;
    }
    OutputContent content;
    content.Drawing = &drawing;
    content.DrawingOptions = VectorWriteOptions{request.Background};
    if (OutputError error = EncodeOutput(*request.Format, content, sink))
        return RefuseWrite(std::move(error));
    return outcome;
}

OutputOutcome MakeImage(const OutputRequest& request, ByteSink& sink, BarcodeImage* image)
{
    // Only sizes the raster limit lets through are judged here: the render
    // refuses the others at once, with its own reason.
    if (CheckOutputSize(request.Settings, request.Format).Verdict == OutputSizeVerdict::BeyondFormat)
        return RefuseWrite({OutputFailure::TooLargeForFormat, 0, sink.Path()});
    RenderFailure failure{};
    if (!RenderOutputImage(request.Settings, image, &failure))
        return Refuse(OutputStage::Render, failure);
    OutputOutcome outcome;
    if (request.Scan != ScanCheckUse::Skip) {
        outcome.Scan = CheckImageScans(*image, request.Settings);
        if (!outcome.Scan.Scans && request.Scan == ScanCheckUse::Require)
            return RefuseUnscannable(outcome.Scan);
    }
    const RasterView view = MakeRasterView(*image);
    OutputContent content;
    content.Image = &view;
    content.ImageOptions = MakeOutputWriteOptions(request.Settings);
    if (OutputError error = EncodeOutput(*request.Format, content, sink))
        return RefuseWrite(std::move(error));
    return outcome;
}

std::string ScannedNumber(const BarcodeSettings& settings)
{
    SymbolPlan plan;
    if (!PlanOutputSymbol(settings, &plan))
        return settings.ValueText;
    return plan.AddOn.empty() ? plan.Number : plan.Number + '+' + plan.AddOn;
}

} // namespace

OutputOutcome MakeOutput(const OutputRequest& request, ByteSink& sink, BarcodeImage* image)
{
    if (!request.Format)
        return RefuseWrite({OutputFailure::UnknownFormat, 0, sink.Path()});
    return request.Format->Kind == OutputKind::Vector ? MakeDrawing(request, sink, image)
                                                      : MakeImage(request, sink, image);
}

OutputSizeCheck CheckOutputSize(const BarcodeSettings& settings, const OutputFormat* format)
{
    OutputSizeCheck check;
    if (!ComputeSettingsLayout(settings, settings.ImageDpi, &check.Layout) ||
        check.Layout.ImageWidth <= 0 || check.Layout.ImageHeight <= 0)
        return check;
    if (ImageBytes(check.Layout.ImageWidth, check.Layout.ImageHeight) > MaxImageBytes)
        check.Verdict = OutputSizeVerdict::BeyondMemory;
    else if (format && format->Kind == OutputKind::Raster &&
             !FitsOutputFormat(*format, check.Layout.ImageWidth, check.Layout.ImageHeight))
        check.Verdict = OutputSizeVerdict::BeyondFormat;
    else
        check.Verdict = OutputSizeVerdict::Fits;
    return check;
}

std::string DescribeRenderFailure(RenderFailure failure)
{
    switch (failure) {
    case RenderFailure::NoPixels:
        return "these settings give an image without pixels; raise the width, zoom or resolution";
    case RenderFailure::NoImageSize:   // within our ranges, only a size beyond any pixel count
    case RenderFailure::TooLarge:
        return "the image would be larger than 1 GiB; lower the width, zoom or resolution";
    case RenderFailure::OutOfMemory:
        return "there is not enough memory for the image; lower the width, zoom or resolution";
    case RenderFailure::InvalidValue:
        return "the value is not one the chosen symbol encodes";
    case RenderFailure::NoFont:
        return DescribeFontProblem();
    case RenderFailure::DigitsNotDrawn:
        break;
    }
    return std::string("the digits cannot be drawn in the font \"") + DigitFaceName +
        "\" or its substitute; its file may be damaged, or memory ran short";
}

std::string DescribeOutputProblem(const OutputProblem& problem, const BarcodeSettings& settings, bool remedies)
{
    switch (problem.Stage) {
    case OutputStage::None:
        break;
    case OutputStage::Render:
        return DescribeRenderFailure(problem.Render);
    case OutputStage::PageWithoutSize:
        return "these settings give a symbol without size; raise the width or zoom";
    case OutputStage::Uncheckable: {
        // The resolution serves only the check.
        const std::string raster = "the image the check reads at " +
            FormatSettingNumber(settings.ImageDpi, WholeDecimals) + " dpi";
        const std::string remedy = remedies ? "; lower the resolution, or drop --verify" : "; lower the resolution";
        if (problem.Render == RenderFailure::OutOfMemory)
            return "there is not enough memory for " + raster + remedy;
        return raster + " would be larger than 1 GiB" + remedy;
    }
    case OutputStage::Unscannable:
        return "does not scan as " + ScannedNumber(settings) + ": " + problem.Scan.Reason;
    case OutputStage::Write:
        return DescribeOutputError(problem.Write);
    }
    return {};
}
