#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// A character rendered once as grey-level coverage, ready to be composited.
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
    std::int32_t KeepStride;
    std::vector<std::uint8_t> Keep;       // Rows x KeepStride
};

// The glyph of a character at an em height and escapement (tenths of a
// degree), rendered on first use and kept: the preview draws the same 14
// characters at the same size on every keystroke. Null when no usable face
// exists or the character cannot be rendered.
std::shared_ptr<const GlyphImage> FindGlyph(std::int32_t emHeight, std::int32_t escapementTenths, char character);
