#pragma once
#include "barcode/SymbolDrawing.h"

#include <vector>

// Where a character stands on the page, in millimetres: the top-left corner
// of its character cell, its em height and the lean of its text line.
struct GlyphPlacement {
    double CellLeftMm;
    double CellTopMm;
    double EmHeightMm;
    int EscapementTenths;   // tenths of a degree, anticlockwise as seen on the page
};

// Appends the outline of a character of the digits' face, as the raster
// would place it, with its quadratic curves raised to cubic ones; each
// contour ends with a Close step. False, with *steps as it was, when no face
// exists or the character has no outline.
bool AppendGlyphOutline(char character, const GlyphPlacement& placement, std::vector<PathStep>* steps);
