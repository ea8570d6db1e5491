#include "barcode/DrawingContext.h"

#include "barcode/GlyphCache.h"

#include <algorithm>
#include <new>
#include <vector>

DrawingContext* CreateDrawingContext()
{
    return new (std::nothrow) DrawingContext{};
}

void DeleteDrawingContext(DrawingContext* context)
{
    delete context;
}

void SelectRaster(DrawingContext* context, std::uint8_t* pixels, std::int32_t width,
                  std::int32_t height, std::int64_t stride)
{
    context->Pixels = pixels;
    context->Width = width;
    context->Height = height;
    context->Stride = stride;
}

static std::shared_ptr<const GlyphImage> FontGlyph(const DrawingContext* context, const GlyphFont& font,
                                                   char character)
{
    if (!context)
        return nullptr;
    return FindGlyph(font.EmHeight, font.EscapementTenths, character);
}

bool FindCharacterInkTop(const DrawingContext* context, const GlyphFont& font, std::int32_t y, char character,
                         std::int64_t* top)
{
    const auto glyph = FontGlyph(context, font, character);
    if (!glyph)
        return false;
    *top = std::int64_t{y} + glyph->Top;
    return true;
}

bool FindCharacterInkBottom(const DrawingContext* context, const GlyphFont& font, std::int32_t y, char character,
                            std::int64_t* bottom)
{
    const auto glyph = FontGlyph(context, font, character);
    if (!glyph)
        return false;
    *bottom = std::int64_t{y} + glyph->Top + glyph->Rows;
    return true;
}

// Black ink over whatever the pixels hold, equally in all three channels:
// pixel * keep / 255, rounded to nearest. The division is done as
// (t + t / 256) / 256 with t = x + 128, which is exact for x up to 255 * 255
// and lets the compiler vectorise the row.
static inline void CompositeRow(std::uint8_t* pixel, const std::uint8_t* keep, std::int64_t bytes)
{
    for (std::int64_t k = 0; k < bytes; ++k) {
        const unsigned t = pixel[k] * unsigned{keep[k]} + 128u;
        pixel[k] = static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
    }
}

bool DrawCharacter(DrawingContext* context, const GlyphFont& font, std::int32_t x, std::int32_t y, char character)
{
    const auto glyph = FontGlyph(context, font, character);
    if (!glyph || !context->Pixels)
        return false;

    // Clip the glyph to the raster; it may stick out at any edge.
    const std::int64_t left = std::int64_t{x} + glyph->Left;
    const std::int64_t top = std::int64_t{y} + glyph->Top;
    const std::int64_t firstColumn = std::max<std::int64_t>(0, -left);
    const std::int64_t endColumn = std::min<std::int64_t>(glyph->Width, context->Width - left);
    const std::int64_t firstRow = std::max<std::int64_t>(0, -top);
    const std::int64_t endRow = std::min<std::int64_t>(glyph->Rows, context->Height - top);
    // The first pixel of a glyph row inside the raster; no address outside
    // the raster is ever formed.
    auto pixelAt = [&](std::int64_t row) {
        return context->Pixels + (top + row) * context->Stride + (left + firstColumn) * 3;
    };

    if (glyph->Keep.empty()) {
        // A glyph too large to keep: its keep values are made one row at a time.
        if (endColumn <= firstColumn || endRow <= firstRow)
            return true;
        const auto columns = static_cast<std::size_t>(endColumn - firstColumn);
        std::vector<std::uint8_t> keep(columns * 3);
        for (std::int64_t row = firstRow; row < endRow; ++row) {
            ExpandKeepRow(glyph->Coverage.data() + row * glyph->Width + firstColumn, columns, keep.data());
            CompositeRow(pixelAt(row), keep.data(), endColumn * 3 - firstColumn * 3);
        }
        return true;
    }

    std::int64_t rowBytes = (endColumn - firstColumn) * 3;
    // The padding keeps pixels as they are, so whole padded rows may be
    // composited wherever they still lie inside the raster's row.
    if (firstColumn == 0 && endColumn == glyph->Width && left * 3 + glyph->KeepStride <= context->Width * 3)
        rowBytes = glyph->KeepStride;
    for (std::int64_t row = firstRow; row < endRow; ++row)
        CompositeRow(pixelAt(row), glyph->Keep.data() + row * glyph->KeepStride + firstColumn * 3, rowBytes);
    return true;
}
