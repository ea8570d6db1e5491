// Any width, height and resolution (finite, huge, negative, NaN) and any
// value, rendered twice into one image so that reusing a raster is covered
// as well as creating it.
#include "barcode/BarcodeLayout.h"
#include "barcode/RenderBarcode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Rasters up to MaxImageBytes are legal, but a run cannot afford to fill a
// 1 GiB raster thousands of times, nor to keep the glyph cache's hundreds of
// glyphs at the sizes such rasters need. Sizes above this budget (300 dpi at
// about 400 % zoom) and within the cap are passed over; sizes above the cap
// still go through, because refusing them must not allocate anything.
constexpr std::uint64_t FuzzImageBudget = std::uint64_t{8} << 20;

constexpr std::size_t SettingsBytes = 3 * sizeof(double);
const char* const DefaultValue = "012345678901";

struct Settings {
    double W;
    double H;
    double D;
};

Settings ReadSettings(const std::uint8_t* data)
{
    Settings settings{};
    std::memcpy(&settings.W, data, sizeof(double));
    std::memcpy(&settings.H, data + sizeof(double), sizeof(double));
    std::memcpy(&settings.D, data + 2 * sizeof(double), sizeof(double));
    return settings;
}

std::uint64_t RasterBytes(const BarcodeLayout& layout)
{
    if (layout.ImageWidth <= 0 || layout.ImageHeight <= 0)
        return 0;
    return static_cast<std::uint64_t>(ImageStride(layout.ImageWidth)) * static_cast<std::uint64_t>(layout.ImageHeight);
}

bool IsWhitePaper(const BarcodeImage& image)
{
    const std::uint64_t bytes = static_cast<std::uint64_t>(ImageStride(image.Width)) * static_cast<std::uint64_t>(image.Height);
    return std::all_of(image.Pixels, image.Pixels + bytes, [](std::uint8_t b) { return b == 0xFF; });
}

bool IsAffordable(const Settings& settings)
{
    BarcodeLayout layout{};
    if (!ComputeBarcodeLayout(settings.W, settings.H, settings.D, &layout))
        return true;
    const std::uint64_t bytes = RasterBytes(layout);
    return bytes <= FuzzImageBudget || bytes > MaxImageBytes;
}

// A raster that is reused must end up as a fresh one would.
void ExpectSamePixels(const BarcodeImage& reused, const BarcodeImage& fresh)
{
    if (reused.Width != fresh.Width || reused.Height != fresh.Height || !reused.Pixels != !fresh.Pixels)
        std::abort();
    if (reused.Pixels) {
        const auto bytes = static_cast<std::size_t>(ImageStride(reused.Width) * reused.Height);
        if (std::memcmp(reused.Pixels, fresh.Pixels, bytes) != 0)
            std::abort();
    }
}

void Render(BarcodeImage* image, const Settings& settings, const char* value)
{
    BarcodeLayout layout{};
    const bool laidOut = ComputeBarcodeLayout(settings.W, settings.H, settings.D, &layout);
    const std::uint64_t bytes = laidOut ? RasterBytes(layout) : 0;

    const bool drawn = RenderBarcode(image, value, settings.W, settings.H, settings.D);
    if (!laidOut || bytes == 0 || bytes > MaxImageBytes) {
        if (drawn || image->Pixels)
            std::abort();
        return;
    }
    if (!image->Pixels || image->Width != layout.ImageWidth || image->Height != layout.ImageHeight)
        std::abort();
    if (!drawn && !IsWhitePaper(*image))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < SettingsBytes)
        return 0;
    const Settings first = ReadSettings(data);
    data += SettingsBytes;
    size -= SettingsBytes;
    Settings second = first;
    if (size >= SettingsBytes) {
        second = ReadSettings(data);
        data += SettingsBytes;
        size -= SettingsBytes;
    }
    const std::string value = size > 0 ? std::string(reinterpret_cast<const char*>(data), size) : DefaultValue;

    if (!IsAffordable(first) || !IsAffordable(second))
        return 0;

    BarcodeImage image{};
    Render(&image, first, value.c_str());
    Render(&image, second, value.c_str());
    BarcodeImage fresh{};
    Render(&fresh, second, value.c_str());
    ExpectSamePixels(image, fresh);
    return 0;
}
