#include "barcode/RenderBarcode.h"

#include "barcode/BarcodeLayout.h"
#include "barcode/DrawingContext.h"
#include "barcode/Ean13.h"

#include <cstring>

namespace {

constexpr std::int32_t FontEscapement = 1;   // a tenth of a degree
constexpr char QuietZoneMark = '>';

// The digits go in before the bars, so that a bar covers any part of a glyph
// it overlaps.
bool DrawDigits(BarcodeImage* image, const Ean13Symbol& symbol, const BarcodeLayout& layout)
{
    const GlyphFont font{layout.FontHeight, FontEscapement};
    const GlyphFont* previous = SelectFont(image->MemoryDC, &font);
    bool drawn = true;
    for (std::size_t j = 0; j < layout.DigitColumns.size() && drawn; ++j) {
        const char character = j < symbol.Digits.size() ? symbol.Digits[j] : QuietZoneMark;
        drawn = DrawCharacter(image->MemoryDC, layout.DigitColumns[j], layout.DigitRow, character);
    }
    SelectFont(image->MemoryDC, previous);
    return drawn;
}

} // namespace

bool RenderBarcode(BarcodeImage* image, const char* value, double W, double H, double D)
{
    if (!image)
        return false;

    BarcodeLayout layout{};
    if (!ComputeBarcodeLayout(W, H, D, &layout)) {
        // No raster can have this size: the same outcome as a failed allocation.
        ReleaseBarcodeImage(image);
        return false;
    }

    if (image->Width != layout.ImageWidth || image->Height != layout.ImageHeight) {
        ReleaseBarcodeImage(image);
        CreateBarcodeImage(image, layout.ImageWidth, layout.ImageHeight);
    }
    if (!image->Pixels)
        return false;

    std::memset(image->Pixels, 0xFF,
                static_cast<std::size_t>(layout.ImageWidth) * static_cast<std::size_t>(layout.ImageHeight) * 3);

    Ean13Symbol symbol{};
    if (!value || !EncodeEan13(value, &symbol))
        return false;

    if (!DrawDigits(image, symbol, layout))
        return false;

    for (std::size_t i = 0; i < symbol.Modules.size(); ++i) {
        if (!symbol.Modules[i])
            continue;
        std::int32_t rows = IsGuardModule(static_cast<int>(i)) ? layout.GuardRows : layout.BarRows;
        if (rows > image->Height)
            rows = image->Height;
        FillBar(image->Pixels, image->Width, rows, layout.ModuleLeft[i], layout.ModuleRight[i]);
    }
    return true;
}
