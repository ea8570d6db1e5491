#include "barcode/FontFace.h"
#include "barcode/RenderBarcode.h"
#include "cli/CliOptions.h"
#include "imagefile/SaveImageFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr std::int32_t SaveBytesPerPixel = 3;
constexpr std::int32_t SaveQuality = 99;
constexpr std::int32_t SaveRowAlignment = 4;

void ReportRenderFailure(const BarcodeImage& image)
{
    std::string reason = DescribeFontProblem();
    if (reason.empty())
        reason = image.Width <= 0 || image.Height <= 0
            ? "these settings give an image without pixels; raise the width, zoom or resolution"
            : "the image would be larger than 1 GiB; lower the width, zoom or resolution";
    std::fprintf(stderr, "lumistrand-cli: Barcode cannot be generated: %s\n", reason.c_str());
}

// Renders exactly what the dialog's Save renders for the same settings.
int Run(const CliSettings& settings, const std::string& outputPath)
{
    BarcodeImage image{};
    const double W = settings.WidthMm * settings.ZoomPercent * 0.01;
    const double H = settings.HeightMm * settings.ZoomPercent * 0.01;
    if (!RenderBarcode(&image, settings.ValueText.c_str(), W, H, settings.ImageDpi)) {
        ReportRenderFailure(image);
        ReleaseBarcodeImage(&image);
        return ExitFailure;
    }
    errno = 0;
    const bool saved = SaveImageFile(outputPath.c_str(), image.Width, image.Height, SaveBytesPerPixel, image.Pixels,
                                     SaveQuality, SaveRowAlignment, false);
    const int error = errno;
    ReleaseBarcodeImage(&image);
    if (!saved) {
        std::fprintf(stderr, "lumistrand-cli: Cannot write image file %s: %s\n", outputPath.c_str(),
                     error != 0 ? std::strerror(error) : "the image is too large for this format");
        return ExitFailure;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    CliOptions options;
    std::string error;
    if (!ParseCliArguments(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
        std::fprintf(stderr, "lumistrand-cli: %s\n\n%s", error.c_str(), CliUsageText);
        return ExitUsage;
    }
    if (options.ShowHelp) {
        std::fputs(CliUsageText, stdout);
        return 0;
    }
    if (options.ShowVersion) {
        std::printf("lumistrand-cli %s\n", ProductVersion);
        return 0;
    }
    CliSettings settings{};
    if (!ValidateCliOptions(options, &settings, &error)) {
        std::fprintf(stderr, "lumistrand-cli: %s\nTry 'lumistrand-cli --help'.\n", error.c_str());
        return ExitUsage;
    }
    return Run(settings, options.OutputPath);
}
