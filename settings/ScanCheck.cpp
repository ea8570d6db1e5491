#include "settings/ScanCheck.h"

#include "barcode/BarcodeLayout.h"
#include "settings/BarRowReader.h"
#include "settings/BarcodeFigures.h"
#include "settings/DecimalText.h"
#include "settings/OutputImage.h"
#include "settings/SymbolSettings.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Fixed decimals, which show even a millionth of a pixel plainly.
constexpr int ModulePxDecimals = 3;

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
// The rows [Top, Top + Rows) that the reader is given, and with an add-on
// the rows [Top, Top + AddOnRows) that the add-on's bars fill (see BarRows).
struct BarArea {
    std::int32_t Top;
    std::int32_t Rows;
    std::int32_t AddOnRows;
};

// An add-on's bars start below its digits, and a text line stands above
// every bar: the rows read start where all bars are.
BarArea FindBarArea(const BarcodeSettings& settings, const BarcodeFigures& figures, const BarcodeImage& image,
                    std::int64_t stride)
{
    PlanLayout layout{};
    if (!ComputeSettingsLayout(settings, settings.ImageDpi, &layout) || layout.BarRows <= 0)
        return {0, 0, 0};
    const std::int32_t top =
        std::clamp(figures.AddOn.empty() ? layout.BarTop : layout.AddOnBarTop, std::int32_t{0}, image.Height);
    const std::int32_t plainEnd = std::min(layout.BarRows, image.Height);
    if (plainEnd <= top)
        return {top, 0, 0};
    const std::int32_t enough = std::min(plainEnd, top + MinScanBarRows);
    std::int32_t end = std::clamp(layout.DigitRow, top + 1, plainEnd);
    const auto rowBytes = static_cast<std::size_t>(stride);
    const std::uint8_t* first = image.Pixels + top * stride;
    while (end < enough && std::memcmp(image.Pixels + end * stride, first, rowBytes) == 0)
        ++end;
    const std::int32_t addOnRows =
        figures.AddOn.empty() ? 0 : std::max(std::min(layout.GuardRows, image.Height) - top, std::int32_t{0});
    return {top, end - top, addOnRows};
}

// What the reader returns for the symbol: its number, and with an add-on
// the add-on's digits after a space.
std::string ExpectedRead(const BarcodeFigures& figures)
{
    return figures.AddOn.empty() ? figures.Digits : figures.Digits + ' ' + figures.AddOn;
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

// A reader may report the symbol alone where its add-on does not read;
// that read is named as such, not as a number the symbol does not hold.
std::string DescribeRead(const std::string& read, const BarcodeFigures& figures)
{
    if (read.empty())
        return "the reader found no barcode";
    if (!figures.AddOn.empty() && read == figures.Digits)
        return "the reader read " + read + " without its add-on " + figures.AddOn;
    return "the reader read " + read;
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
    const BarArea area = FindBarArea(settings, figures, image, stride);
    if (area.Rows < MinScanBarRows)
        return {false, DescribeShortBars(area.Rows)};
    const std::string read =
        ReadBarRows({image.Pixels + area.Top * stride, image.Width, area.Rows, area.AddOnRows, stride}, figures);
    if (read == ExpectedRead(figures))
        return {true, {}};
    return {false, DescribeRead(read, figures)};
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
