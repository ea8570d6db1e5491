#pragma once
#include "barcode/SymbolPlan.h"

#include <array>
#include <string>
#include <vector>

// The symbol as shapes in millimetres, without any pixel rounding, for the
// vector formats. The page is the symbol's total size; the origin is its
// top-left corner and y grows downwards, as in the raster.
struct DrawingPoint {
    double X;
    double Y;
};

struct DrawingRect {
    double Left;
    double Top;
    double Width;
    double Height;
};

enum class PathVerb { MoveTo, LineTo, CubicTo, Close };

// One step of an outline. MoveTo and LineTo go to Points[0]; CubicTo has its
// control points in Points[0] and Points[1] and ends at Points[2]; Close
// uses none.
struct PathStep {
    PathVerb Verb;
    std::array<DrawingPoint, 3> Points;
};

struct SymbolDrawing {
    double PageWidthMm;
    double PageHeightMm;
    std::string Digits;               // the number (and add-on), for the file's title
    std::vector<DrawingRect> Bars;    // one rectangle for each run of dark modules
    std::vector<PathStep> Glyphs;     // the printed characters' outlines, filled by the non-zero rule
};

// The symbol of value (its first 12 characters must be digits) for a symbol
// width W and bar height H in millimetres (zoom applied), each bar narrowed
// about its centre by barWidthReductionMm (0 up to half a module). False,
// with *drawing emptied, when the value does not begin with 12 digits, a
// size is not a finite non-negative number, the reduction is out of range,
// or the digits' face cannot be had.
bool DrawSymbolShapes(const char* value, double W, double H, double barWidthReductionMm, SymbolDrawing* drawing);

// The same for any symbol of the family: W is the width of the plan's main
// modules.
bool DrawPlanShapes(const SymbolPlan& plan, double W, double H, double barWidthReductionMm, SymbolDrawing* drawing);
