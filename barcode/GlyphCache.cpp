#include "barcode/GlyphCache.h"

#include "barcode/FontFace.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <mutex>
#include <tuple>

namespace {

// A bound on the entries as well as the bytes, so that thousands of tiny
// glyphs do not slow every lookup down.
constexpr std::size_t MaxCachedGlyphs = 512;
// A symbol draws up to 11 different characters. A glyph is kept only when
// this many of its size fit in the budget, so that drawing one symbol never
// flushes the glyphs it has just rendered.
constexpr std::size_t GlyphsPerBudget = 16;

using GlyphKey = std::tuple<std::int32_t, std::int32_t, char>;

struct GlyphCacheState {
    std::map<GlyphKey, std::shared_ptr<const GlyphImage>> Glyphs;
    std::size_t Bytes = 0;
    std::size_t Budget = DefaultGlyphCacheBytes;
};

// Guarded by DigitFaceMutex, like the face that fills it.
GlyphCacheState& Cache()
{
    static auto* cache = new GlyphCacheState;
    return *cache;
}

std::size_t GlyphBytes(const GlyphImage& glyph)
{
    return sizeof glyph + glyph.Coverage.capacity() + glyph.Keep.capacity();
}

void DropCachedGlyphs(GlyphCacheState& cache)
{
    cache.Glyphs.clear();
    cache.Bytes = 0;
}

// The cell's ascent scaled from font units to the em height in pixels.
long CellAscent(FT_Face face, std::int32_t emHeight)
{
    return std::lround(static_cast<double>(CellAscentFontUnits(face)) * emHeight / face->units_per_EM);
}

void SetEscapement(FT_Face face, std::int32_t tenths)
{
    const double radians = tenths * (3.14159265358979323846 / 1800.0);
    const auto c = static_cast<FT_Fixed>(std::lround(std::cos(radians) * 65536.0));
    const auto s = static_cast<FT_Fixed>(std::lround(std::sin(radians) * 65536.0));
    FT_Matrix matrix{c, -s, s, c};
    FT_Set_Transform(face, &matrix, nullptr);
}

// The glyph with its keep values when it would occupy no more than keepLimit
// bytes with them, otherwise its coverage alone; *keepable says which.
std::shared_ptr<const GlyphImage> RenderGlyph(FT_Face face, std::int32_t emHeight, std::int32_t escapement,
                                              char character, std::size_t keepLimit, bool* keepable)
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
    glyph->KeepStride = (glyph->Width * 3 + 15) & ~15;
    const auto width = static_cast<std::size_t>(glyph->Width);
    const auto rows = static_cast<std::size_t>(glyph->Rows);
    const std::size_t keptBytes = sizeof(GlyphImage) + width * rows + static_cast<std::size_t>(glyph->KeepStride) * rows;
    *keepable = keptBytes <= keepLimit;

    glyph->Coverage.resize(width * rows);
    for (std::size_t row = 0; row < rows; ++row) {
        const unsigned char* source = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        std::copy(source, source + width, glyph->Coverage.begin() + static_cast<std::ptrdiff_t>(row * width));
    }
    if (*keepable) {
        glyph->Keep.assign(static_cast<std::size_t>(glyph->KeepStride) * rows, 255);
        for (std::size_t row = 0; row < rows; ++row)
            ExpandKeepRow(glyph->Coverage.data() + row * width, width,
                          glyph->Keep.data() + row * static_cast<std::size_t>(glyph->KeepStride));
    }
    return glyph;
}

} // namespace

void ExpandKeepRow(const std::uint8_t* coverage, std::size_t count, std::uint8_t* keep)
{
    for (std::size_t column = 0; column < count; ++column) {
        const auto paper = static_cast<std::uint8_t>(255 - coverage[column]);
        keep[column * 3] = paper;
        keep[column * 3 + 1] = paper;
        keep[column * 3 + 2] = paper;
    }
}

std::shared_ptr<const GlyphImage> FindGlyph(std::int32_t emHeight, std::int32_t escapementTenths, char character)
{
    if (emHeight <= 0)
        return nullptr;
    FT_Face face = GetDigitFace();
    if (!face)
        return nullptr;

    std::lock_guard lock(DigitFaceMutex());
    GlyphCacheState& cache = Cache();
    const GlyphKey key{emHeight, escapementTenths, character};
    if (const auto found = cache.Glyphs.find(key); found != cache.Glyphs.end())
        return found->second;
    bool keepable = false;
    // A digit too large for the memory left is a glyph that cannot be drawn,
    // which the render reports, not an exception that ends the program.
    try {
        auto glyph = RenderGlyph(face, emHeight, escapementTenths, character, cache.Budget / GlyphsPerBudget, &keepable);
        if (!glyph || !keepable)
            return glyph;
        // Full: start over rather than grow. The glyphs of the size being
        // drawn come back as it draws them, and all of them fit.
        const std::size_t bytes = GlyphBytes(*glyph);
        if (cache.Glyphs.size() >= MaxCachedGlyphs || cache.Bytes + bytes > cache.Budget)
            DropCachedGlyphs(cache);
        cache.Glyphs.emplace(key, glyph);
        cache.Bytes += bytes;
        return glyph;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::size_t CachedGlyphBytes()
{
    std::lock_guard lock(DigitFaceMutex());
    return Cache().Bytes;
}

std::size_t SetGlyphCacheBudget(std::size_t bytes)
{
    std::lock_guard lock(DigitFaceMutex());
    GlyphCacheState& cache = Cache();
    const std::size_t previous = cache.Budget;
    cache.Budget = bytes;
    if (cache.Bytes > bytes)
        DropCachedGlyphs(cache);
    return previous;
}
