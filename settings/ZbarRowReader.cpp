#include "settings/BarRowReader.h"

#include <zbar.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

zbar::zbar_symbol_type_t MainSymbolType(Symbology kind)
{
    switch (kind) {
    case Symbology::Ean8:
        return zbar::ZBAR_EAN8;
    case Symbology::UpcA:
        return zbar::ZBAR_UPCA;
    case Symbology::UpcE:
        return zbar::ZBAR_UPCE;
    default:
        return zbar::ZBAR_EAN13;
    }
}

struct ScannerDeleter {
    void operator()(zbar::zbar_image_scanner_t* scanner) const { zbar::zbar_image_scanner_destroy(scanner); }
};
struct ImageDeleter {
    void operator()(zbar::zbar_image_t* image) const { zbar::zbar_image_destroy(image); }
};

// Only the figures' own symbology: otherwise zbar would report an EAN-13
// with a leading 0 as a UPC-A, or a 978 number as an ISBN, where the
// number itself is what is compared. The add-ons only where the figures
// have one, so that an add-on nobody asked for is not read; both lengths
// then, so that an add-on of the wrong length reads as what it is.
// Switching every symbology off also leaves zbar's joining of a symbol and
// its add-on into one text off: each is reported on its own.
// Columns are not scanned: they cross no bars in rows of upright bars.
// Each scan line is, and zbar keeps only a symbol that several lines agree
// on, which is why the check asks for a few rows clear of the digits.
void ConfigureScanner(zbar::zbar_image_scanner_t* scanner, const BarcodeFigures& figures, bool addOnAlone)
{
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    if (!addOnAlone) {
        zbar::zbar_image_scanner_set_config(scanner, MainSymbolType(figures.Kind), zbar::ZBAR_CFG_ENABLE, 1);
        // zbar decodes a UPC-A only as the EAN-13 it is a subset of, and
        // names it UPC-A where both are on; an EAN-13 not starting with 0
        // still reads as EAN-13, which is not taken for the UPC-A asked for.
        if (figures.Kind == Symbology::UpcA)
            zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_EAN13, zbar::ZBAR_CFG_ENABLE, 1);
    }
    if (!figures.AddOn.empty()) {
        zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_EAN2, zbar::ZBAR_CFG_ENABLE, 1);
        zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_EAN5, zbar::ZBAR_CFG_ENABLE, 1);
    }
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_X_DENSITY, 0);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_Y_DENSITY, 1);
}

// The most rows zbar is given. zbar reads every row it is given, unlike
// zxing-cpp, which reads a few: a tall image's thousands of rows of the same
// bars would cost it a hundred milliseconds and a grey copy a third the
// raster's size. It confirms a symbol on three or four lines and an add-on
// on seven; this many, spread over the rows, give it twice that.
constexpr std::int32_t MaxScanLines = 16;

// The scan lines: all of rows [0, rowCount), or MaxScanLines of them spread
// from the first to near the last.
std::int32_t ScanLineCount(std::int32_t rowCount)
{
    return std::min(rowCount, MaxScanLines);
}

std::int32_t ScanLineRow(std::int32_t line, std::int32_t rowCount)
{
    return static_cast<std::int32_t>(std::int64_t{line} * rowCount / ScanLineCount(rowCount));
}

// zbar reads 8-bit grey only. The rows are black bars on white paper, so
// any weighting of the channels gives the same edges.
std::vector<std::uint8_t> GreyScanLines(const BarRows& rows, std::int32_t rowCount)
{
    const auto width = static_cast<std::size_t>(rows.Width);
    const std::int32_t lines = ScanLineCount(rowCount);
    std::vector<std::uint8_t> grey(width * static_cast<std::size_t>(lines));
    for (std::int32_t y = 0; y < lines; ++y) {
        const std::uint8_t* pixel = rows.First + ScanLineRow(y, rowCount) * rows.Stride;
        std::uint8_t* out = grey.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x, pixel += 3)
            out[x] = static_cast<std::uint8_t>((pixel[0] * 29 + pixel[1] * 150 + pixel[2] * 77) >> 8);
    }
    return grey;
}

// The text of the symbol of one of the types that most rows agree on:
// where rows disagree, the number more of them read is the likelier one.
std::string BestRead(const zbar::zbar_image_t* image, std::initializer_list<zbar::zbar_symbol_type_t> types)
{
    std::string best;
    int bestQuality = 0;
    for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image); symbol;
         symbol = zbar::zbar_symbol_next(symbol)) {
        const int quality = zbar::zbar_symbol_get_quality(symbol);
        if (std::find(types.begin(), types.end(), zbar::zbar_symbol_get_type(symbol)) == types.end() ||
            quality <= bestQuality)
            continue;
        best.assign(zbar::zbar_symbol_get_data(symbol), zbar::zbar_symbol_get_data_length(symbol));
        bestQuality = quality;
    }
    return best;
}

struct ZbarRead {
    std::string Number;
    std::string AddOn;   // empty where the figures have none, or it was not read
};

// Scans rows [0, rowCount) for the figures' symbol and add-on, or for the
// add-on alone.
ZbarRead ScanRows(const BarRows& rows, std::int32_t rowCount, const BarcodeFigures& figures, bool addOnAlone)
{
    // A scanner of its own each call: zbar's scanners keep the symbols of
    // their last image, so one shared between threads would mix them.
    const std::unique_ptr<zbar::zbar_image_scanner_t, ScannerDeleter> scanner(zbar::zbar_image_scanner_create());
    const std::unique_ptr<zbar::zbar_image_t, ImageDeleter> image(zbar::zbar_image_create());
    if (!scanner || !image)
        return {};
    ConfigureScanner(scanner.get(), figures, addOnAlone);
    const std::vector<std::uint8_t> grey = GreyScanLines(rows, rowCount);
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(rows.Width),
                              static_cast<unsigned>(ScanLineCount(rowCount)));
    // No cleanup handler: the copy is ours, and outlives the image. Its size
    // fits zbar's unsigned long, 32 bits on Windows: a few rows of an image
    // within MaxImageBytes.
    zbar::zbar_image_set_data(image.get(), grey.data(), static_cast<unsigned long>(grey.size()), nullptr);
    if (zbar::zbar_scan_image(scanner.get(), image.get()) <= 0)
        return {};
    return {addOnAlone ? std::string() : BestRead(image.get(), {MainSymbolType(figures.Kind)}),
            figures.AddOn.empty() ? std::string() : BestRead(image.get(), {zbar::ZBAR_EAN2, zbar::ZBAR_EAN5})};
}

} // namespace

std::string ReadBarRows(const BarRows& rows, const BarcodeFigures& figures)
{
    if (!rows.First || rows.Width <= 0 || rows.Rows <= 0)
        return {};
    ZbarRead read = ScanRows(rows, rows.Rows, figures, false);
    if (read.Number.empty())
        return {};
    if (!figures.AddOn.empty() && read.AddOn.empty() && rows.AddOnRows > rows.Rows)
        read.AddOn = ScanRows(rows, rows.AddOnRows, figures, true).AddOn;
    return read.AddOn.empty() ? read.Number : read.Number + ' ' + read.AddOn;
}

