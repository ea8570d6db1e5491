#include "imagefile/PostScriptPaths.h"

#include "imagefile/VectorText.h"

namespace {

// A ten-thousandth of a point is far below any printer's resolution, and
// keeps a bar's edge within 0.00002 mm of where the drawing puts it.
constexpr int PointDecimals = 4;

void AppendPoints(std::string* out, double mm)
{
    AppendNumber(out, mm * PointsPerMm, PointDecimals);
    out->push_back(' ');
}

// PDF and PostScript count y upwards from the bottom; the drawing downwards
// from the top.
void AppendPoint(std::string* out, const SymbolDrawing& drawing, DrawingPoint point)
{
    AppendPoints(out, point.X);
    AppendPoints(out, drawing.PageHeightMm - point.Y);
}

} // namespace

double PageWidthPoints(const SymbolDrawing& drawing)
{
    return drawing.PageWidthMm * PointsPerMm;
}

double PageHeightPoints(const SymbolDrawing& drawing)
{
    return drawing.PageHeightMm * PointsPerMm;
}

void AppendPageFill(std::string* out, const SymbolDrawing& drawing)
{
    *out += "0 0 ";
    AppendPoints(out, drawing.PageWidthMm);
    AppendPoints(out, drawing.PageHeightMm);
    *out += "re f\n";
}

void AppendSymbolPaths(std::string* out, const SymbolDrawing& drawing)
{
    if (drawing.Bars.empty() && drawing.Glyphs.empty())
        return;
    for (const DrawingRect& bar : drawing.Bars) {
        AppendPoint(out, drawing, {bar.Left, bar.Top + bar.Height});
        AppendPoints(out, bar.Width);
        AppendPoints(out, bar.Height);
        *out += "re\n";
    }
    for (const PathStep& step : drawing.Glyphs) {
        switch (step.Verb) {
        case PathVerb::MoveTo:
            AppendPoint(out, drawing, step.Points[0]);
            *out += "m\n";
            break;
        case PathVerb::LineTo:
            AppendPoint(out, drawing, step.Points[0]);
            *out += "l\n";
            break;
        case PathVerb::CubicTo:
            for (const DrawingPoint& point : step.Points)
                AppendPoint(out, drawing, point);
            *out += "c\n";
            break;
        case PathVerb::Close:
            *out += "h\n";
            break;
        }
    }
    *out += "f\n";
}
