#include "settings/ScanCheck.h"

#include "barcode/BarcodeLayout.h"
#include "settings/BarcodeFigures.h"
#include "settings/DecimalText.h"
#include "settings/OutputImage.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Fixed decimals, which show even a millionth of a pixel plainly.
constexpr int ModulePxDecimals = 3;

// The raster is black on white with grey only at the digits' edges, so a
// fixed threshold sees exactly the bars, and it reads the pixels in place,
// where the averaging binarizers first copy the whole image to grey. Rows
// are enough (the bars are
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

// The rows that hold nothing but bars and paper, from the top edge down:
// at least MinScanBarRows of them where there are that many. A scanner's
// line below them crosses glyphs between the bars, so only these rows are
// read; the reader's own choice of rows, around the middle of what it is
// given, then falls on bars however short they are beside the digits. The
// layout puts the digits' cells no higher than its digit row; their ink
// starts a few rows lower, and the rows down to it are copies of the top
// row, as the render paints them. Those are looked at only where the rows
// above the digit row are too few: they cost a row's bytes each.
std::int32_t CountBarAreaRows(const BarcodeSettings& settings, const BarcodeImage& image, std::int64_t stride)
{
    BarcodeLayout layout{};
    if (!ComputeBarcodeLayout(ZoomedWidthMm(settings), ZoomedHeightMm(settings), settings.ImageDpi, &layout) ||
        layout.BarRows <= 0)
        return 0;
    const std::int32_t plainEnd = std::min(layout.BarRows, image.Height);
    const std::int32_t enough = std::min(plainEnd, MinScanBarRows);
    std::int32_t rows = std::clamp(layout.DigitRow, std::int32_t{1}, plainEnd);
    const auto rowBytes = static_cast<std::size_t>(stride);
    while (rows < enough && std::memcmp(image.Pixels + rows * stride, image.Pixels, rowBytes) == 0)
        ++rows;
    return rows;
}

std::string DescribeNarrowModules(const BarcodeFigures& figures)
{
    return "modules are " + FormatFixedDecimals(figures.ModulePx, ModulePxDecimals) +
        " pixels wide; at least 1.5 are needed (or a whole number): raise the width, zoom or resolution";
}

std::string DescribeShortBars(std::int32_t barAreaRows)
{
    return "the bars are " + std::to_string(barAreaRows) + (barAreaRows == 1 ? " pixel" : " pixels") +
        " tall above the digits; at least " + std::to_string(MinScanBarRows) +
        " are needed: raise the height, zoom or resolution";
}

// Why no image could be made for the check to read.
std::string DescribeMissingImage(RenderFailure failure)
{
    switch (failure) {
    case RenderFailure::NoImageSize:   // within our ranges, only a size beyond any pixel count
    case RenderFailure::TooLarge:
        return "the image to read would be larger than the check's limit of 1 GiB: lower the resolution";
    case RenderFailure::NoPixels:
        return "no image can be made at this resolution to read";
    case RenderFailure::OutOfMemory:
        return "there is not enough memory for the image to read";
    default:
        return "no image can be made to read";
    }
}

std::string DescribeRead(const std::string& read)
{
    return read.empty() ? "the reader found no barcode" : "the reader read " + read;
}

} // namespace

ScanCheck CheckImageScans(const BarcodeImage& image, const BarcodeSettings& settings)
{
    BarcodeFigures figures{};
    if (!image.Pixels || image.Width <= 0 || image.Height <= 0 || !ComputeBarcodeFigures(settings, &figures))
        return {false, "there is no image to read"};
    if (!HasReadableModules(figures))
        return {false, DescribeNarrowModules(figures)};
    const std::int64_t stride = ImageStride(image.Width);
    if (stride > INT_MAX)
        return {false, "the image is too wide for the reader"};
    const std::int32_t barAreaRows = CountBarAreaRows(settings, image, stride);
    if (barAreaRows < MinScanBarRows)
        return {false, DescribeShortBars(barAreaRows)};
    const ZXing::ImageView view(image.Pixels, image.Width, barAreaRows, ZXing::ImageFormat::BGR,
                                static_cast<int>(stride));
    // A reader of its own each call: nothing is shared between the threads
    // of a batch.
    const ZXing::Result result = ZXing::ReadBarcode(view, MakeDecodeHints());
    const std::string read = result.isValid() ? result.text() : std::string();
    if (read == figures.Digits)
        return {true, {}};
    return {false, DescribeRead(read)};
}

ScanCheck CheckOutputScans(const BarcodeSettings& settings)
{
    BarcodeImage image{};
    const ScanCheck check = CheckOutputScansInto(settings, &image);
    return check;
}

ScanCheck CheckOutputScansInto(const BarcodeSettings& settings, BarcodeImage* image)
{
    RenderFailure failure{};
    return RenderOutputImage(settings, image, &failure) ? CheckImageScans(*image, settings)
                                                         : ScanCheck{false, DescribeMissingImage(failure)};
}
