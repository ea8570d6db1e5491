#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A character rendered as grey-level coverage, ready to be composited.
struct GlyphImage {
    std::int32_t Width;
    std::int32_t Rows;
    std::int32_t Left;        // from the pen position to the first column
    std::int32_t Top;         // from the top of the character cell to the first row
    std::vector<std::uint8_t> Coverage;   // Rows x Width, 0 = paper, 255 = ink
    // 255 minus the coverage, once for each of a pixel's three bytes: the
    // share of the paper that shows through, laid out like raster rows. Each
    // row is padded with 255 (paper kept as it is) to KeepStride, a multiple
    // of 16 bytes, so that whole rows composite in vector-sized steps.
    // Empty for a glyph too large to keep: three bytes a pixel would triple
    // a glyph that is drawn once and dropped.
    std::int32_t KeepStride;
    std::vector<std::uint8_t> Keep;       // Rows x KeepStride, or empty
};

// What the kept glyphs may occupy by default. The preview draws the same 14
// characters at the same size on every keystroke, and a few sizes of small
// digits take a few hundred kilobytes; digits thousands of pixels high are
// tens of megabytes each and not worth keeping.
inline constexpr std::size_t DefaultGlyphCacheBytes = std::size_t{32} << 20;

// The glyph of a character at an em height and escapement (tenths of a
// degree). Glyphs of up to a sixteenth of the cache's budget are rendered on
// first use and kept; larger ones are rendered for this caller alone and go
// when it lets go of them. Null when no usable face exists or the character
// cannot be rendered.
std::shared_ptr<const GlyphImage> FindGlyph(std::int32_t emHeight, std::int32_t escapementTenths, char character);

// The bytes that the kept glyphs occupy, never more than the budget.
std::size_t CachedGlyphBytes();

// Sets the kept glyphs' budget in bytes, dropping them all when they exceed
// it; returns the budget before. Zero keeps nothing.
std::size_t SetGlyphCacheBudget(std::size_t bytes);

// Fills count pixels' worth of keep values (three bytes a pixel, 255 minus
// the coverage) from count coverage bytes.
void ExpandKeepRow(const std::uint8_t* coverage, std::size_t count, std::uint8_t* keep);
