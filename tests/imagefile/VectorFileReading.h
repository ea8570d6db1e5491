#pragma once
#include "barcode/SymbolDrawing.h"

#include <cstdint>
#include <string>
#include <vector>

// Vector files read back and rendered by programs nobody here wrote:
// Ghostscript for PDF and EPS, rsvg-convert for SVG.

// A rendering as darkness per pixel (0 white or clear, 255 black), rows top
// first; Ok false when the renderer failed.
struct RenderedPage {
    bool Ok;
    std::int32_t Width;
    std::int32_t Height;
    std::vector<std::uint8_t> Darkness;
    std::vector<std::uint8_t> Alpha;   // 255 where painted, 0 where the page is clear
};

// Renders the file (by its extension) at dpi into pngPath and reads it.
RenderedPage RenderVectorFile(const std::string& path, double dpi, const std::string& pngPath);

// The positions in pixels where a row changes between light and dark (at
// half darkness), left to right.
std::vector<double> FindRowEdges(const RenderedPage& page, std::int32_t row);

// The left and right edges of the bars that cross the horizontal line at
// yMm, in millimetres, left to right.
std::vector<double> ExpectedBarEdges(const SymbolDrawing& drawing, double yMm);

// A number after "key" in a text (as "MediaBox:" in pdfinfo's output).
std::vector<double> NumbersAfter(const std::string& text, const std::string& key, std::size_t count);
