#pragma once
#include <cstddef>

// The width nearest to widthMm at which, for this zoom and resolution, one
// module is a whole number n >= 1 of pixels, so the 95 modules span exactly
// 95 n pixels. A zoom or resolution of 0 gives +infinity.
double SuggestWidth(double widthMm, double zoomPercent, double dpi);

// The same for a symbol whose width spans mainModules modules; every module
// of the symbol, quiet zones and add-on included, is then n pixels.
double SuggestModuleWidth(std::size_t mainModules, double widthMm, double zoomPercent, double dpi);
