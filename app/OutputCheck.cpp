#include "app/OutputCheck.h"

#include "barcode/BarcodeImage.h"
#include "barcode/BarcodeLayout.h"
#include "barcode/Ean13.h"
#include "imagefile/SaveImageFile.h"

#include <cstdint>

namespace {

constexpr std::uint64_t BytesPerMegabyte = std::uint64_t{1} << 20;

bool FindOutputLayout(const BarcodeSettings& settings, BarcodeLayout* layout)
{
    return ComputeBarcodeLayout(ZoomedWidthMm(settings), ZoomedHeightMm(settings), settings.ImageDpi, layout) &&
           layout->ImageWidth > 0 && layout->ImageHeight > 0;
}

std::string PixelSize(const BarcodeLayout& layout)
{
    return std::to_string(layout.ImageWidth) + " \u00D7 " + std::to_string(layout.ImageHeight) + " pixels";
}

} // namespace

std::string RefuseNoSymbol(const BarcodeSettings& settings)
{
    BarcodeLayout layout{};
    Ean13Symbol symbol{};
    if (!FindOutputLayout(settings, &layout) || !EncodeEan13(settings.ValueText.c_str(), &symbol))
        return NoBarcodeMessage;
    return {};
}

std::string RefuseOutputImage(const BarcodeSettings& settings, const std::string& fileName)
{
    BarcodeLayout layout{};
    if (!FindOutputLayout(settings, &layout))
        return NoBarcodeMessage;
    const std::uint64_t bytes = ImageBytes(layout.ImageWidth, layout.ImageHeight);
    if (bytes > MaxImageBytes)
        return "The image would be " + PixelSize(layout) + ", " + std::to_string(bytes / BytesPerMegabyte) +
               " MB, more than the " + std::to_string(MaxImageBytes / BytesPerMegabyte) +
               " MB an image may take. Lower the width, zoom or image resolution.";
    // A name no raster writer serves is the write's to refuse, as before.
    if (!fileName.empty() && FindImageWriter(fileName.c_str()) &&
        !FitsImageFormat(fileName.c_str(), layout.ImageWidth, layout.ImageHeight))
        return "The image would be " + PixelSize(layout) +
               ", too wide or too high for this file type. Lower the width, zoom or image resolution, or save it "
               "as PNG.";
    return {};
}
