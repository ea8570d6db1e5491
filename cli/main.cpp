#include "barcode/BarcodeLayout.h"
#include "barcode/FontFace.h"
#include "barcode/RenderFailure.h"
#include "cli/CliOptions.h"
#include "cli/EscapeControlBytes.h"
#include "generated/ProductIdentity.h"
#include "imagefile/SaveImageFile.h"
#include "imagefile/SaveInterruption.h"
#include "imagefile/VectorWriter.h"
#include "settings/OutputDrawing.h"
#include "settings/OutputImage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr const char* TooLargeForFormat = "the image is too large for this format";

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
        return "the value is not 12 digits";
    case RenderFailure::NoFont:
        return DescribeFontProblem();
    case RenderFailure::DigitsNotDrawn:
        break;
    }
    return std::string("the digits cannot be drawn in the font \"") + DigitFaceName +
        "\" or its substitute; its file may be damaged, or memory ran short";
}

// Whether the output's format cannot hold the image that the render would
// make. Only sizes the raster limit lets through are judged here: the render
// refuses the others at once, with its own message.
bool ExceedsOutputFormat(const std::string& outputPath, double W, double H, double dpi)
{
    BarcodeLayout layout{};
    if (!ComputeBarcodeLayout(W, H, dpi, &layout))
        return false;
    const auto rasterBytes = static_cast<std::uint64_t>(ImageStride(layout.ImageWidth)) *
        static_cast<std::uint64_t>(layout.ImageHeight);
    return rasterBytes <= MaxImageBytes && !FitsImageFormat(outputPath.c_str(), layout.ImageWidth, layout.ImageHeight);
}

int ReportWriteFailure(const std::string& outputPath, int error, const char* otherwise)
{
    std::fprintf(stderr, "lumistrand-cli: Cannot write image file %s: %s\n", EscapeControlBytes(outputPath).c_str(),
                 error != 0 ? std::strerror(error) : otherwise);
    return ExitFailure;
}

// Draws exactly what the dialog's Save draws for the same settings.
int RunVector(const BarcodeSettings& settings, const CliOptions& options)
{
    SymbolDrawing drawing{};
    if (!DrawOutputSymbol(settings, &drawing)) {
        // The value, the sizes and the reduction were checked, so only the
        // face can fail: missing, or unable to give the digits' outlines.
        const bool noFace = [] {
            const std::lock_guard<std::mutex> lock(DigitFaceMutex());
            return GetDigitFace() == nullptr;
        }();
        std::fprintf(stderr, "lumistrand-cli: Barcode cannot be generated: %s\n",
                     DescribeRenderFailure(noFace ? RenderFailure::NoFont : RenderFailure::DigitsNotDrawn).c_str());
        return ExitFailure;
    }
    if (!IsWritableDrawing(drawing)) {
        std::fprintf(stderr, "lumistrand-cli: Barcode cannot be generated: %s\n",
                     "these settings give a symbol without size; raise the width or zoom");
        return ExitFailure;
    }
    errno = 0;
    if (!SaveOutputDrawing(options.OutputPath.c_str(), drawing, VectorWriteOptions{!options.NoBackground}))
        return ReportWriteFailure(options.OutputPath, errno, "the file could not be made");
    return 0;
}

// Renders exactly what the dialog's Save renders for the same settings.
int Run(const BarcodeSettings& settings, const std::string& outputPath)
{
    BarcodeImage image{};
    if (ExceedsOutputFormat(outputPath, ZoomedWidthMm(settings), ZoomedHeightMm(settings), settings.ImageDpi)) {
        std::fprintf(stderr, "lumistrand-cli: Cannot write image file %s: %s\n", EscapeControlBytes(outputPath).c_str(),
                     TooLargeForFormat);
        return ExitFailure;
    }
    if (!RenderOutputImage(settings, &image)) {
        const RenderFailure failure = FindOutputRenderFailure(image, settings);
        std::fprintf(stderr, "lumistrand-cli: Barcode cannot be generated: %s\n", DescribeRenderFailure(failure).c_str());
        ReleaseBarcodeImage(&image);
        return ExitFailure;
    }
    errno = 0;
    const bool saved = SaveOutputImage(outputPath.c_str(), image, settings);
    const int error = errno;
    ReleaseBarcodeImage(&image);
    if (!saved)
        return ReportWriteFailure(outputPath, error, TooLargeForFormat);
    return 0;
}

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

} // namespace

int main(int argc, char** argv)
{
    InstallSaveInterruptHandlers();
    CliOptions options;
    std::string error;
    if (!ParseCliArguments(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
        std::fprintf(stderr, "lumistrand-cli: %s\n\n%s", error.c_str(), CliUsageText().c_str());
        return ExitUsage;
    }
    if (options.ShowHelp)
        return PrintToStandardOutput(CliUsageText().c_str());
    if (options.ShowVersion)
        return PrintToStandardOutput((std::string("lumistrand-cli ") + ProductVersion + "\n").c_str());
    BarcodeSettings settings{};
    if (!ValidateCliOptions(options, &settings, &error)) {
        std::fprintf(stderr, "lumistrand-cli: %s\nTry 'lumistrand-cli --help'.\n", error.c_str());
        return ExitUsage;
    }
    if (IsVectorFileName(options.OutputPath.c_str()))
        return RunVector(settings, options);
    return Run(settings, options.OutputPath);
}
