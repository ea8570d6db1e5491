#include "barcode/DrawingContext.h"

#include "barcode/FontFace.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <new>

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

const GlyphFont* SelectFont(DrawingContext* context, const GlyphFont* font)
{
    const GlyphFont* previous = context->Font;
    context->Font = font;
    return previous;
}

namespace {

// The cell's ascent as Windows measures it: from the face's OS/2 table when it
// has one, scaled from font units to the em height in pixels.
long CellAscent(FT_Face face, std::int32_t emHeight)
{
    long ascender = face->ascender;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
        if (os2->usWinAscent > 0)
            ascender = os2->usWinAscent;
    return std::lround(static_cast<double>(ascender) * emHeight / face->units_per_EM);
}

void SetEscapement(FT_Face face, std::int32_t tenths)
{
    const double radians = tenths * (3.14159265358979323846 / 1800.0);
    const auto c = static_cast<FT_Fixed>(std::lround(std::cos(radians) * 65536.0));
    const auto s = static_cast<FT_Fixed>(std::lround(std::sin(radians) * 65536.0));
    FT_Matrix matrix{c, -s, s, c};
    FT_Set_Transform(face, &matrix, nullptr);
}

// Black ink of coverage 0 to 255 over whatever the pixel holds.
void CompositeBitmap(DrawingContext* context, const FT_Bitmap& bitmap, long left, long top)
{
    for (unsigned int row = 0; row < bitmap.rows; ++row) {
        const long y = top + static_cast<long>(row);
        if (y < 0 || y >= context->Height)
            continue;
        const unsigned char* coverage = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        std::uint8_t* line = context->Pixels + y * context->Stride;
        for (unsigned int column = 0; column < bitmap.width; ++column) {
            const long x = left + static_cast<long>(column);
            if (x < 0 || x >= context->Width || coverage[column] == 0)
                continue;
            std::uint8_t* pixel = line + x * 3;
            const unsigned keep = 255u - coverage[column];
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = static_cast<std::uint8_t>((pixel[channel] * keep + 127u) / 255u);
        }
    }
}

} // namespace

bool DrawCharacter(DrawingContext* context, std::int32_t x, std::int32_t y, char character)
{
    if (!context || !context->Pixels || !context->Font || context->Font->EmHeight <= 0)
        return false;
    FT_Face face = GetDigitFace();
    if (!face)
        return false;

    std::lock_guard lock(DigitFaceMutex());
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(context->Font->EmHeight)) != 0)
        return false;
    SetEscapement(face, context->Font->EscapementTenths);
    const FT_ULong code = static_cast<unsigned char>(character);
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0)
        return false;

    const FT_GlyphSlot glyph = face->glyph;
    if (glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return false;
    const long baseline = y + CellAscent(face, context->Font->EmHeight);
    CompositeBitmap(context, glyph->bitmap, x + glyph->bitmap_left, baseline - glyph->bitmap_top);
    return true;
}
