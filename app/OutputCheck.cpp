#include "app/OutputCheck.h"

#include "barcode/BarcodeImage.h"
#include "barcode/PlanLayout.h"
#include "imagefile/OutputFormats.h"
#include "settings/SymbolSettings.h"

#include <cstdint>

namespace {

constexpr std::uint64_t BytesPerMegabyte = std::uint64_t{1} << 20;

std::string PixelSize(const PlanLayout& layout)
{
    return std::to_string(layout.ImageWidth) + " \u00D7 " + std::to_string(layout.ImageHeight) + " pixels";
}

} // namespace

std::string RefuseNoSymbol(const BarcodeSettings& settings)
{
    SymbolPlan plan;
    if (CheckOutputSize(settings, nullptr).Verdict == OutputSizeVerdict::NoSymbol ||
        !PlanOutputSymbol(settings, &plan))
        return NoBarcodeMessage;
    return {};
}

std::string RefuseOutputImage(const BarcodeSettings& settings, const OutputFormat* format)
{
    const OutputSizeCheck check = CheckOutputSize(settings, format);
    const PlanLayout& layout = check.Layout;
    switch (check.Verdict) {
    case OutputSizeVerdict::Fits:
        break;
    case OutputSizeVerdict::NoSymbol:
        return NoBarcodeMessage;
    case OutputSizeVerdict::BeyondMemory: {
        const std::uint64_t bytes = ImageBytes(layout.ImageWidth, layout.ImageHeight);
        return "The image would be " + PixelSize(layout) + ", " + std::to_string(bytes / BytesPerMegabyte) +
               " MB, more than the " + std::to_string(MaxImageBytes / BytesPerMegabyte) +
               " MB an image may take. Lower the width, zoom or image resolution.";
    }
    case OutputSizeVerdict::BeyondFormat:
        return "The image would be " + PixelSize(layout) +
               ", too wide or too high for this file type. Lower the width, zoom or image resolution, or save it "
               "as PNG.";
    }
    return {};
}

std::string WordOutputProblem(const char* writeFailed, const OutputProblem& problem,
                              const BarcodeSettings& settings)
{
    const bool noSymbol = problem.Stage == OutputStage::Render || problem.Stage == OutputStage::PageWithoutSize;
    return std::string(noSymbol ? NoBarcodeMessage : writeFailed) + "\n" +
        DescribeOutputProblem(problem, settings, false);
}
