#pragma once
#include "barcode/SymbolDrawing.h"

#include <string>

// The drawing's shapes as the path operators PDF content and our EPS
// prolog share (re, m, l, c, h, f), in points with the origin at the page's
// lower-left corner, as both formats place it.

// Adds "0 0 w h re f" covering the page, in the current colour.
void AppendPageFill(std::string* out, const SymbolDrawing& drawing);

// Adds every bar and glyph outline as one path, filled by the non-zero rule.
void AppendSymbolPaths(std::string* out, const SymbolDrawing& drawing);

// The page size in points.
double PageWidthPoints(const SymbolDrawing& drawing);
double PageHeightPoints(const SymbolDrawing& drawing);
