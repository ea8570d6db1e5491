#include "barcode/RenderBarcode.h"

#include "barcode/BarRuns.h"
#include "barcode/BarcodeGeometry.h"
#include "barcode/BarcodeLayout.h"
#include "barcode/DrawingContext.h"
#include "barcode/Ean13.h"
#include "barcode/FontFace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using BarcodeGeometry::QuietZoneMark;

// A bar's columns and its length in rows.
struct BarSpan {
    std::int32_t Left;
    std::int32_t Right;
    std::int32_t Rows;
};

struct BarSpans {
    std::array<BarSpan, MaxBarRuns> Spans;
    std::size_t Count;
};

// The reduction in whole pixels at resolution D. A reduction outside 0 to
// half a module (or none at all) is taken as the nearest end of that range:
// the callers check what the user typed, and a bar must never grow.
std::int32_t ReductionPixels(double reductionMm, double W, double D)
{
    const double mm = std::clamp(std::isnan(reductionMm) ? 0.0 : reductionMm, 0.0,
                                 BarcodeGeometry::MaxBarWidthReductionMm(W));
    const double pixels = std::round(mm * D * BarcodeGeometry::InchesPerMm);
    return pixels >= 1.0 && pixels < 2147483647.0 ? static_cast<std::int32_t>(pixels) : 0;
}

// Each bar's columns narrowed by the reduction, half from each side and an
// odd pixel from the right, but never below one pixel: a bar printed at all
// must stay visible. A bar of one pixel or none stays as it is.
BarSpans FindBarSpans(const Ean13Symbol& symbol, const BarcodeLayout& layout, std::int32_t reductionPixels)
{
    const BarRuns runs = FindBarRuns(symbol.Modules);
    BarSpans bars{};
    for (std::size_t k = 0; k < runs.Count; ++k) {
        const BarRun& run = runs.Runs[k];
        BarSpan& bar = bars.Spans[bars.Count++];
        bar.Left = layout.ModuleLeft[run.FirstModule];
        bar.Right = layout.ModuleRight[run.EndModule - 1];
        bar.Rows = run.Guard ? layout.GuardRows : layout.BarRows;
        const std::int64_t width = std::int64_t{bar.Right} - bar.Left;
        if (width > 1) {
            const auto cut = static_cast<std::int32_t>(std::min<std::int64_t>(reductionPixels, width - 1));
            bar.Left += cut / 2;
            bar.Right -= cut - cut / 2;
        }
    }
    return bars;
}

// The digits' font at the layout's size, on the text line's slight lean.
GlyphFont DigitFont(const BarcodeLayout& layout)
{
    return GlyphFont{layout.FontHeight, BarcodeGeometry::DigitEscapementTenths};
}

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
bool FindInkTop(const BarcodeImage& image, const GlyphFont& font, const Ean13Symbol& symbol, const BarcodeLayout& layout,
                std::int64_t* inkTop)
{
    *inkTop = image.Height;
    for (std::size_t j = 0; j < layout.DigitColumns.size(); ++j) {
        std::int64_t top = 0;
        if (!FindCharacterInkTop(image.MemoryDC, font, layout.DigitRow, CharacterAt(symbol, j), &top))
            return false;
        *inkTop = std::min(*inkTop, top);
    }
    return true;
}

bool DrawDigits(BarcodeImage* image, const GlyphFont& font, const Ean13Symbol& symbol, const BarcodeLayout& layout)
{
    bool drawn = true;
    for (std::size_t j = 0; j < layout.DigitColumns.size() && drawn; ++j)
        drawn = DrawCharacter(image->MemoryDC, font, layout.DigitColumns[j], layout.DigitRow, CharacterAt(symbol, j));
    return drawn;
}

// Draws the picture on white paper: digits first, so that bars cover any
// part of a glyph they overlap. The rows above the digits' first ink hold
// nothing but paper and bars, all alike, so one of them is painted and copied
// down; this keeps a render within a small multiple of a plain fill.
bool DrawSymbol(BarcodeImage* image, const Ean13Symbol& symbol, const BarcodeLayout& layout,
                std::int32_t reductionPixels)
{
    const GlyphFont font = DigitFont(layout);
    const BarSpans bars = FindBarSpans(symbol, layout, reductionPixels);
    const std::int64_t stride = ImageStride(image->Width);
    std::int64_t inkTop = 0;
    if (!FindInkTop(*image, font, symbol, layout, &inkTop))
        return false;
    const std::int32_t plainRows = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::min<std::int64_t>(inkTop, layout.BarRows), 0, image->Height));

    FillWhite(image->Pixels + plainRows * stride, image->Height - plainRows, stride);
    if (!DrawDigits(image, font, symbol, layout))
        return false;

    if (plainRows > 0) {
        FillWhite(image->Pixels, 1, stride);
        for (std::size_t k = 0; k < bars.Count; ++k)
            FillBar(image->Pixels, image->Width, 1, bars.Spans[k].Left, bars.Spans[k].Right);
        // Rows are contiguous, so the painted rows double with each copy.
        for (std::int64_t done = 1; done < plainRows;) {
            const std::int64_t count = std::min<std::int64_t>(done, plainRows - done);
            std::memcpy(image->Pixels + done * stride, image->Pixels, static_cast<std::size_t>(count * stride));
            done += count;
        }
    }

    std::uint8_t* below = image->Pixels + plainRows * stride;
    for (std::size_t k = 0; k < bars.Count; ++k) {
        const BarSpan& bar = bars.Spans[k];
        // A guard bar never reaches past the image's last row.
        const std::int32_t rows = std::min(bar.Rows, image->Height);
        if (rows > plainRows)
            FillBar(below, image->Width, rows - plainRows, bar.Left, bar.Right);
    }
    return true;
}

// Where any glyph of the face at an em height may ink, relative to the top
// left of its character cell: the face's bounding box scaled to pixels, with
// room for the hinting and the text line's slight lean. Rows run down.
struct InkBounds {
    std::int64_t Left;
    std::int64_t Top;
    std::int64_t Right;
    std::int64_t Bottom;
};

bool FindInkBounds(std::int32_t emHeight, InkBounds* bounds)
{
    FT_Face face = GetDigitFace();
    if (!face || face->units_per_EM == 0)
        return false;
    const std::lock_guard<std::mutex> lock(DigitFaceMutex());
    const double scale = static_cast<double>(emHeight) / face->units_per_EM;
    const double ascent = static_cast<double>(CellAscentFontUnits(face)) * scale;
    // Hinting moves an edge by about a pixel; a lean of a tenth of a degree
    // moves a point an em away by under a fiftieth of an em.
    const double margin = 2.0 + emHeight / 16.0;
    const auto scaled = [scale](FT_Pos units) { return static_cast<double>(units) * scale; };
    bounds->Left = static_cast<std::int64_t>(std::floor(scaled(face->bbox.xMin) - margin));
    bounds->Right = static_cast<std::int64_t>(std::ceil(scaled(face->bbox.xMax) + margin));
    bounds->Top = static_cast<std::int64_t>(std::floor(ascent - scaled(face->bbox.yMax) - margin));
    bounds->Bottom = static_cast<std::int64_t>(std::ceil(ascent - scaled(face->bbox.yMin) + margin));
    return true;
}

bool MayInk(const InkBounds& bounds, std::int64_t x, std::int64_t y, std::int32_t width, std::int32_t height)
{
    return x + bounds.Right > 0 && x + bounds.Left < width && y + bounds.Bottom > 0 && y + bounds.Top < height;
}

// Draws the corner as DrawSymbol draws the whole: digits on white paper,
// then the bars over them, each cut at the corner's edges.
bool DrawSymbolCorner(BarcodeImage* image, const Ean13Symbol& symbol, const BarcodeLayout& layout,
                      std::int32_t reductionPixels)
{
    const GlyphFont font = DigitFont(layout);
    InkBounds ink{};
    if (!FindInkBounds(layout.FontHeight, &ink))
        return false;
    FillWhite(image->Pixels, image->Height, ImageStride(image->Width));
    for (std::size_t j = 0; j < layout.DigitColumns.size(); ++j)
        if (MayInk(ink, layout.DigitColumns[j], layout.DigitRow, image->Width, image->Height) &&
            !DrawCharacter(image->MemoryDC, font, layout.DigitColumns[j], layout.DigitRow, CharacterAt(symbol, j)))
            return false;
    const BarSpans bars = FindBarSpans(symbol, layout, reductionPixels);
    for (std::size_t k = 0; k < bars.Count; ++k) {
        const BarSpan& bar = bars.Spans[k];
        FillBar(image->Pixels, image->Width, std::min(bar.Rows, image->Height), std::min(bar.Left, image->Width),
                std::min(bar.Right, image->Width));
    }
    return true;
}

// Records the reason for the caller, who may not want it.
bool Refuse(RenderFailure reason, RenderFailure* failure)
{
    if (failure)
        *failure = reason;
    return false;
}

// Why a raster of width x height has no pixels after CreateBarcodeImage.
RenderFailure MissingPixels(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0)
        return RenderFailure::NoPixels;
    if (ImageBytes(width, height) > MaxImageBytes)
        return RenderFailure::TooLarge;
    return RenderFailure::OutOfMemory;
}

// Why the digits could not be drawn: a face that never opened, or one that
// failed on a glyph.
RenderFailure UndrawnDigits()
{
    return GetDigitFace() ? RenderFailure::DigitsNotDrawn : RenderFailure::NoFont;
}

} // namespace

bool RenderBarcode(BarcodeImage* image, const char* value, double W, double H, double D, RenderFailure* failure)
{
    return RenderBarcodeWithReduction(image, value, W, H, D, 0.0, failure);
}

bool RenderBarcodeWithReduction(BarcodeImage* image, const char* value, double W, double H, double D,
                                double barWidthReductionMm, RenderFailure* failure)
{
    if (!image)
        return false;

    BarcodeLayout layout{};
    if (!ComputeBarcodeLayout(W, H, D, &layout)) {
        // No raster can have this size: the same outcome as a failed allocation.
        ReleaseBarcodeImage(image);
        return Refuse(RenderFailure::NoImageSize, failure);
    }

    if (image->Width != layout.ImageWidth || image->Height != layout.ImageHeight)
        CreateBarcodeImage(image, layout.ImageWidth, layout.ImageHeight);
    if (!image->Pixels)
        return Refuse(MissingPixels(layout.ImageWidth, layout.ImageHeight), failure);

    // A value that cannot be encoded, or digits that cannot be drawn: white
    // paper of the symbol's size, never a symbol without its digits.
    Ean13Symbol symbol{};
    if (!value || !EncodeEan13(value, &symbol)) {
        FillWhite(image->Pixels, image->Height, ImageStride(image->Width));
        return Refuse(RenderFailure::InvalidValue, failure);
    }
    if (!DrawSymbol(image, symbol, layout, ReductionPixels(barWidthReductionMm, W, D))) {
        FillWhite(image->Pixels, image->Height, ImageStride(image->Width));
        return Refuse(UndrawnDigits(), failure);
    }
    return true;
}

bool RenderBarcodeCorner(BarcodeImage* image, const char* value, double W, double H, double D,
                         double barWidthReductionMm, std::int32_t maxWidth, std::int32_t maxHeight,
                         RenderFailure* failure)
{
    if (!image)
        return false;
    BarcodeLayout layout{};
    // Only the whole image's size is asked about: the corner never takes
    // more than its own pixels.
    if (!ComputeBarcodeLayout(W, H, D, &layout)) {
        ReleaseBarcodeImage(image);
        return Refuse(RenderFailure::NoImageSize, failure);
    }
    if (layout.ImageWidth <= 0 || layout.ImageHeight <= 0 ||
        ImageBytes(layout.ImageWidth, layout.ImageHeight) > MaxImageBytes) {
        ReleaseBarcodeImage(image);
        return Refuse(MissingPixels(layout.ImageWidth, layout.ImageHeight), failure);
    }
    const std::int32_t width = std::clamp(maxWidth, 0, layout.ImageWidth);
    const std::int32_t height = std::clamp(maxHeight, 0, layout.ImageHeight);
    if (image->Width != width || image->Height != height)
        CreateBarcodeImage(image, width, height);
    if (!image->Pixels)
        return Refuse(MissingPixels(width, height), failure);

    Ean13Symbol symbol{};
    if (!value || !EncodeEan13(value, &symbol)) {
        FillWhite(image->Pixels, image->Height, ImageStride(image->Width));
        return Refuse(RenderFailure::InvalidValue, failure);
    }
    if (!DrawSymbolCorner(image, symbol, layout, ReductionPixels(barWidthReductionMm, W, D))) {
        FillWhite(image->Pixels, image->Height, ImageStride(image->Width));
        return Refuse(UndrawnDigits(), failure);
    }
    return true;
}
