#include "cli/OutputJob.h"

#include "barcode/BarcodeLayout.h"
#include "barcode/Ean13.h"
#include "barcode/FontFace.h"
#include "barcode/RenderFailure.h"
#include "cli/EscapeControlBytes.h"
#include "imagefile/OutputFile.h"
#include "imagefile/SaveImageFile.h"
#include "imagefile/VectorWriter.h"
#include "settings/OutputDrawing.h"
#include "settings/OutputImage.h"
#include "settings/ScanCheck.h"

#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

constexpr const char* TooLargeForFormat = "the image is too large for this format";
// Where the image goes when the job names standard output: through the
// descriptor, so a pipe or a redirected file gets it (see OpenOutputFile).
constexpr const char* StandardOutputPath = "/dev/stdout";

bool WritesStandardOutput(const OutputJob& job)
{
    return !job.StandardOutputFormat.empty();
}

// The file to open.
const char* TargetPath(const OutputJob& job)
{
    return WritesStandardOutput(job) ? StandardOutputPath : job.Path.c_str();
}

// The name whose extension selects the format.
const char* FormatName(const OutputJob& job)
{
    return WritesStandardOutput(job) ? job.StandardOutputFormat.c_str() : job.Path.c_str();
}

// The file as messages name it.
std::string ShownPath(const OutputJob& job)
{
    return WritesStandardOutput(job) ? "standard output" : EscapeControlBytes(job.Path);
}

} // namespace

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

namespace {

bool RefuseRender(RenderFailure failure, std::string* message)
{
    *message = "Barcode cannot be generated: " + DescribeRenderFailure(failure);
    return false;
}

bool RefuseWrite(const OutputJob& job, int error, const char* otherwise, std::string* message)
{
    *message = "Cannot write image file " + ShownPath(job) + ": " + (error != 0 ? std::strerror(error) : otherwise);
    return false;
}

// Whether the output's format cannot hold the image that the render would
// make. Only sizes the raster limit lets through are judged here: the render
// refuses the others at once, with its own message.
bool ExceedsOutputFormat(const char* formatName, double W, double H, double dpi)
{
    BarcodeLayout layout{};
    if (!ComputeBarcodeLayout(W, H, dpi, &layout))
        return false;
    const auto rasterBytes = static_cast<std::uint64_t>(ImageStride(layout.ImageWidth)) *
        static_cast<std::uint64_t>(layout.ImageHeight);
    return rasterBytes <= MaxImageBytes && !FitsImageFormat(formatName, layout.ImageWidth, layout.ImageHeight);
}

std::string DescribeUnscannable(const ScanCheck& check, const BarcodeSettings& settings)
{
    Ean13Symbol symbol{};
    EncodeEan13(settings.ValueText.c_str(), &symbol);
    return "does not scan as " + std::string(symbol.Digits.begin(), symbol.Digits.end()) + ": " + check.Reason;
}

// An image that will not read back is not written: a label printed from it
// would fail at the till.
bool RefuseUnscannable(const ScanCheck& check, const BarcodeSettings& settings, std::string* message)
{
    *message = DescribeUnscannable(check, settings);
    return false;
}

// Unasked to verify, the user still hears of it before the label is printed.
void WarnUnscannable(const OutputJob& job, const ScanCheck& check, std::string* warning)
{
    if (!check.Scans)
        *warning = ShownPath(job) + " " + DescribeUnscannable(check, job.Settings);
}

// The raster a vector file is judged by may be beyond the raster limit where
// the file itself is not: the check, not the file, is what cannot be made,
// and the resolution serves only the check.
bool RefuseUncheckable(RenderFailure failure, const BarcodeSettings& settings, std::string* message)
{
    const std::string raster = "the image the check reads at " +
        FormatSettingNumber(settings.ImageDpi, WholeDecimals) + " dpi";
    const char* remedy = "; lower the resolution, or drop --verify";
    switch (failure) {
    case RenderFailure::NoImageSize:   // within our ranges, only a size beyond any pixel count
    case RenderFailure::TooLarge:
        *message = "Cannot check that it scans: " + raster + " would be larger than 1 GiB" + remedy;
        return false;
    case RenderFailure::OutOfMemory:
        *message = "Cannot check that it scans: there is not enough memory for " + raster + remedy;
        return false;
    case RenderFailure::NoPixels:
        return RefuseUnscannable(ScanCheck{false, "no image can be made at this resolution to read"}, settings,
                                 message);
    default:
        return RefuseRender(failure, message);
    }
}

// Whether the vector file's settings read back, by the raster of the same
// settings at the resolution, rendered into the caller's reusable image.
// Unverified, a raster that cannot be made is only the reason of a warning.
bool CheckVectorJob(const OutputJob& job, BarcodeImage* image, std::string* message, std::string* warning)
{
    if (!job.Verify) {
        WarnUnscannable(job, CheckOutputScansInto(job.Settings, image), warning);
        return true;
    }
    if (!RenderOutputImage(job.Settings, image))
        return RefuseUncheckable(FindOutputRenderFailure(*image, job.Settings), job.Settings, message);
    const ScanCheck check = CheckImageScans(*image, job.Settings);
    return check.Scans || RefuseUnscannable(check, job.Settings, message);
}

// Draws exactly what the dialog's Save draws for the same settings.
bool WriteVectorJob(const OutputJob& job, BarcodeImage* image, std::string* message, std::string* warning)
{
    SymbolDrawing drawing{};
    if (!DrawOutputSymbol(job.Settings, &drawing)) {
        // The value, the sizes and the reduction were checked, so only the
        // face can fail: missing, or unable to give the digits' outlines.
        const bool noFace = [] {
            const std::lock_guard<std::mutex> lock(DigitFaceMutex());
            return GetDigitFace() == nullptr;
        }();
        return RefuseRender(noFace ? RenderFailure::NoFont : RenderFailure::DigitsNotDrawn, message);
    }
    // A page that the format writes as 0 wide or high is as good as none.
    if (!HasVectorPageSize(FormatName(job), drawing)) {
        *message = "Barcode cannot be generated: these settings give a symbol without size; raise the width or zoom";
        return false;
    }
    if (!CheckVectorJob(job, image, message, warning))
        return false;
    errno = 0;
    if (!SaveOutputDrawingAs(TargetPath(job), FormatName(job), drawing, VectorWriteOptions{!job.NoBackground}))
        return RefuseWrite(job, errno, "the file could not be made", message);
    return true;
}

// Renders exactly what the dialog's Save renders for the same settings.
bool WriteRasterJob(const OutputJob& job, BarcodeImage* image, std::string* message, std::string* warning)
{
    if (ExceedsOutputFormat(FormatName(job), ZoomedWidthMm(job.Settings), ZoomedHeightMm(job.Settings),
                            job.Settings.ImageDpi))
        return RefuseWrite(job, 0, TooLargeForFormat, message);
    if (!RenderOutputImage(job.Settings, image))
        return RefuseRender(FindOutputRenderFailure(*image, job.Settings), message);
    const ScanCheck check = CheckImageScans(*image, job.Settings);
    if (!check.Scans && job.Verify)
        return RefuseUnscannable(check, job.Settings, message);
    WarnUnscannable(job, check, warning);
    errno = 0;
    if (!SaveOutputImageAs(TargetPath(job), FormatName(job), *image, job.Settings))
        return RefuseWrite(job, errno, TooLargeForFormat, message);
    return true;
}

} // namespace

bool WriteOutputJob(const OutputJob& job, BarcodeImage* image, std::string* message, std::string* warning)
{
    warning->clear();
    ConfineOutputFiles(job.Folder);
    const bool written = IsVectorFileName(FormatName(job)) ? WriteVectorJob(job, image, message, warning)
                                                           : WriteRasterJob(job, image, message, warning);
    ConfineOutputFiles(-1);
    return written;
}
