#include "barcode/RenderBarcode.h"

#include "barcode/BarcodeLayout.h"
#include "barcode/DrawingContext.h"
#include "barcode/Ean13.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int32_t FontEscapement = 1;   // a tenth of a degree
constexpr char QuietZoneMark = '>';

char CharacterAt(const Ean13Symbol& symbol, std::size_t j)
{
    return j < symbol.Digits.size() ? symbol.Digits[j] : QuietZoneMark;
}

void FillWhite(std::uint8_t* from, std::int64_t rows, std::int64_t stride)
{
    if (rows > 0)
        std::memset(from, 0xFF, static_cast<std::size_t>(rows * stride));
}

// The first row that any of the 14 characters inks; false without a font.
bool FindInkTop(const BarcodeImage& image, const Ean13Symbol& symbol, const BarcodeLayout& layout, std::int64_t* inkTop)
{
    *inkTop = image.Height;
    for (std::size_t j = 0; j < layout.DigitColumns.size(); ++j) {
        std::int64_t top = 0;
        if (!FindCharacterInkTop(image.MemoryDC, layout.DigitRow, CharacterAt(symbol, j), &top))
            return false;
        *inkTop = std::min(*inkTop, top);
    }
    return true;
}

bool DrawDigits(BarcodeImage* image, const Ean13Symbol& symbol, const BarcodeLayout& layout)
{
    bool drawn = true;
    for (std::size_t j = 0; j < layout.DigitColumns.size() && drawn; ++j)
        drawn = DrawCharacter(image->MemoryDC, layout.DigitColumns[j], layout.DigitRow, CharacterAt(symbol, j));
    return drawn;
}

// Draws the picture on white paper: digits first, so that bars cover any
// part of a glyph they overlap. The rows above the digits' first ink hold
// nothing but paper and bars, all alike, so one of them is painted and copied
// down; this keeps a render within a small multiple of a plain fill.
bool DrawSymbol(BarcodeImage* image, const Ean13Symbol& symbol, const BarcodeLayout& layout)
{
    const std::int64_t stride = ImageStride(image->Width);
    std::int64_t inkTop = 0;
    if (!FindInkTop(*image, symbol, layout, &inkTop))
        return false;
    const std::int32_t plainRows = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::min<std::int64_t>(inkTop, layout.BarRows), 0, image->Height));

    FillWhite(image->Pixels + plainRows * stride, image->Height - plainRows, stride);
    if (!DrawDigits(image, symbol, layout))
        return false;

    if (plainRows > 0) {
        FillWhite(image->Pixels, 1, stride);
        for (std::size_t i = 0; i < symbol.Modules.size(); ++i)
            if (symbol.Modules[i])
                FillBar(image->Pixels, image->Width, 1, layout.ModuleLeft[i], layout.ModuleRight[i]);
        // Rows are contiguous, so the painted rows double with each copy.
        for (std::int64_t done = 1; done < plainRows;) {
            const std::int64_t count = std::min<std::int64_t>(done, plainRows - done);
            std::memcpy(image->Pixels + done * stride, image->Pixels, static_cast<std::size_t>(count * stride));
            done += count;
        }
    }

    std::uint8_t* below = image->Pixels + plainRows * stride;
    for (std::size_t i = 0; i < symbol.Modules.size(); ++i) {
        if (!symbol.Modules[i])
            continue;
        // A guard bar never reaches past the image's last row.
        const std::int32_t rows = std::min(IsGuardModule(static_cast<int>(i)) ? layout.GuardRows : layout.BarRows,
                                           image->Height);
        if (rows > plainRows)
            FillBar(below, image->Width, rows - plainRows, layout.ModuleLeft[i], layout.ModuleRight[i]);
    }
    return true;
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

    Ean13Symbol symbol{};
    const GlyphFont font{layout.FontHeight, FontEscapement};
    const GlyphFont* previous = SelectFont(image->MemoryDC, &font);
    const bool drawn = value && EncodeEan13(value, &symbol) && DrawSymbol(image, symbol, layout);
    SelectFont(image->MemoryDC, previous);
    if (!drawn) {
        // A value too short, or digits that cannot be drawn: white paper of
        // the symbol's size, never a symbol without its digits.
        FillWhite(image->Pixels, image->Height, ImageStride(image->Width));
    }
    return drawn;
}
