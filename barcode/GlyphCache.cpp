#include "barcode/GlyphCache.h"

#include "barcode/FontFace.h"

#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace {

// Enough for every size a session of edits visits; beyond it we start over
// rather than grow without bound.
constexpr std::size_t MaxCachedGlyphs = 512;

using GlyphKey = std::tuple<std::int32_t, std::int32_t, char>;

std::map<GlyphKey, std::shared_ptr<const GlyphImage>>& Cache()
{
    static auto* cache = new std::map<GlyphKey, std::shared_ptr<const GlyphImage>>;
    return *cache;
}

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

std::shared_ptr<const GlyphImage> RenderGlyph(FT_Face face, std::int32_t emHeight, std::int32_t escapement, char character)
{
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(emHeight)) != 0)
        return nullptr;
    SetEscapement(face, escapement);
    const FT_ULong code = static_cast<unsigned char>(character);
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0)
        return nullptr;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return nullptr;

    auto glyph = std::make_shared<GlyphImage>();
    glyph->Width = static_cast<std::int32_t>(bitmap.width);
    glyph->Rows = static_cast<std::int32_t>(bitmap.rows);
    glyph->Left = slot->bitmap_left;
    glyph->Top = static_cast<std::int32_t>(CellAscent(face, emHeight) - slot->bitmap_top);
    glyph->Coverage.resize(static_cast<std::size_t>(glyph->Width) * static_cast<std::size_t>(glyph->Rows));
    glyph->KeepStride = (glyph->Width * 3 + 15) & ~15;
    glyph->Keep.assign(static_cast<std::size_t>(glyph->KeepStride) * static_cast<std::size_t>(glyph->Rows), 255);
    for (std::int32_t row = 0; row < glyph->Rows; ++row) {
        const unsigned char* source = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        for (std::int32_t column = 0; column < glyph->Width; ++column) {
            const auto at = static_cast<std::size_t>(row * glyph->Width + column);
            glyph->Coverage[at] = source[column];
            for (std::size_t channel = 0; channel < 3; ++channel)
                glyph->Keep[static_cast<std::size_t>(row * glyph->KeepStride + column * 3) + channel] =
                    static_cast<std::uint8_t>(255 - source[column]);
        }
    }
    return glyph;
}

} // namespace

std::shared_ptr<const GlyphImage> FindGlyph(std::int32_t emHeight, std::int32_t escapementTenths, char character)
{
    if (emHeight <= 0)
        return nullptr;
    FT_Face face = GetDigitFace();
    if (!face)
        return nullptr;

    std::lock_guard lock(DigitFaceMutex());
    auto& cache = Cache();
    const GlyphKey key{emHeight, escapementTenths, character};
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    auto glyph = RenderGlyph(face, emHeight, escapementTenths, character);
    if (!glyph)
        return nullptr;
    if (cache.size() >= MaxCachedGlyphs)
        cache.clear();
    cache.emplace(key, glyph);
    return glyph;
}
