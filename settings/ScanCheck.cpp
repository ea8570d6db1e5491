#include "settings/ScanCheck.h"

#include "settings/BarcodeFigures.h"
#include "settings/DecimalText.h"
#include "settings/OutputImage.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <climits>

namespace {

// Fixed decimals, which show even a millionth of a pixel plainly.
constexpr int ModulePxDecimals = 3;

// The raster is black on white with grey only at the digits' edges, so a
// fixed threshold sees exactly the bars, and it reads the pixels in place:
// under 10 µs at the default settings, where the averaging binarizers first
// copy the whole image to grey (about 200 µs). Rows are enough (the bars are
// always upright), and neither harder searching nor a downscaled retry may
// rescue an image that does not read as it is.
ZXing::DecodeHints MakeDecodeHints()
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13);
    hints.setBinarizer(ZXing::Binarizer::FixedThreshold);
    hints.setTryHarder(false);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    return hints;
}

// Each module edge is floored to a pixel on its own, so an element may be
// up to a pixel off its nominal width. zxing-cpp copes with more of that
// than other readers do: below 1.5 pixels zbar misses most of what zxing-cpp
// still reads. Modules of exactly whole pixels have no such error and read
// even at one pixel.
bool HasReadableModules(const BarcodeFigures& figures)
{
    return figures.WholePixelModules || figures.ModulePx >= MinScanModulePx;
}

std::string DescribeScanFailure(const BarcodeFigures& figures, const std::string& read)
{
    if (!HasReadableModules(figures))
        return "modules are " + FormatFixedDecimals(figures.ModulePx, ModulePxDecimals) +
            " pixels wide; at least 1.5 are needed (or a whole number): raise the width, zoom or resolution";
    if (read.empty())
        return "the reader found no barcode";
    return "the reader read " + read;
}

} // namespace

ScanCheck CheckImageScans(const BarcodeImage& image, const BarcodeSettings& settings)
{
    BarcodeFigures figures{};
    if (!image.Pixels || image.Width <= 0 || image.Height <= 0 || !ComputeBarcodeFigures(settings, &figures))
        return {false, "there is no image to read"};
    const std::int64_t stride = ImageStride(image.Width);
    if (stride > INT_MAX)
        return {false, "the image is too wide for the reader"};
    const ZXing::ImageView view(image.Pixels, image.Width, image.Height, ZXing::ImageFormat::BGR,
                                static_cast<int>(stride));
    // A reader of its own each call: nothing is shared between the threads
    // of a batch.
    const ZXing::Result result = ZXing::ReadBarcode(view, MakeDecodeHints());
    const std::string read = result.isValid() ? result.text() : std::string();
    if (read == figures.Digits && HasReadableModules(figures))
        return {true, {}};
    return {false, DescribeScanFailure(figures, read)};
}

ScanCheck CheckOutputScans(const BarcodeSettings& settings)
{
    BarcodeImage image{};
    const bool rendered = RenderOutputImage(settings, &image);
    const ScanCheck check = rendered ? CheckImageScans(image, settings)
                                     : ScanCheck{false, "no image can be made at this resolution to read"};
    ReleaseBarcodeImage(&image);
    return check;
}
