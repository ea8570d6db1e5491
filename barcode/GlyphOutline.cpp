#include "barcode/GlyphOutline.h"

#include "barcode/FontFace.h"

#include FT_OUTLINE_H

#include <cmath>
#include <mutex>

namespace {

// Font units to page millimetres: scaled to the em height, turned about the
// pen position on the baseline, y flipped to grow downwards.
struct FontToPage {
    double Scale;
    double Cos;
    double Sin;
    double PenXMm;
    double BaselineYMm;

    DrawingPoint Map(double x, double y) const
    {
        const double turnedX = Cos * x - Sin * y;
        const double turnedY = Sin * x + Cos * y;
        return DrawingPoint{PenXMm + turnedX * Scale, BaselineYMm - turnedY * Scale};
    }
};

struct OutlineSink {
    const FontToPage* Transform;
    std::vector<PathStep>* Steps;
    double LastX;   // the current point in font units, for raising conics
    double LastY;
    bool Open;
};

OutlineSink& SinkOf(void* user)
{
    return *static_cast<OutlineSink*>(user);
}

void CloseContour(OutlineSink& sink)
{
    if (sink.Open)
        sink.Steps->push_back(PathStep{PathVerb::Close, {}});
    sink.Open = false;
}

int MoveTo(const FT_Vector* to, void* user)
{
    OutlineSink& sink = SinkOf(user);
    CloseContour(sink);
    sink.LastX = static_cast<double>(to->x);
    sink.LastY = static_cast<double>(to->y);
    sink.Steps->push_back(PathStep{PathVerb::MoveTo, {sink.Transform->Map(sink.LastX, sink.LastY)}});
    sink.Open = true;
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    OutlineSink& sink = SinkOf(user);
    sink.LastX = static_cast<double>(to->x);
    sink.LastY = static_cast<double>(to->y);
    sink.Steps->push_back(PathStep{PathVerb::LineTo, {sink.Transform->Map(sink.LastX, sink.LastY)}});
    return 0;
}

void AppendCubic(OutlineSink& sink, double x1, double y1, double x2, double y2, double x3, double y3)
{
    const FontToPage& t = *sink.Transform;
    sink.Steps->push_back(PathStep{PathVerb::CubicTo, {t.Map(x1, y1), t.Map(x2, y2), t.Map(x3, y3)}});
    sink.LastX = x3;
    sink.LastY = y3;
}

// A quadratic curve is the cubic whose control points lie two thirds of the
// way from each end towards the quadratic's one; the transform is affine, so
// raising in font units gives the same curve on the page.
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    OutlineSink& sink = SinkOf(user);
    constexpr double TwoThirds = 2.0 / 3.0;
    const double qx = static_cast<double>(control->x);
    const double qy = static_cast<double>(control->y);
    const double x3 = static_cast<double>(to->x);
    const double y3 = static_cast<double>(to->y);
    AppendCubic(sink, sink.LastX + TwoThirds * (qx - sink.LastX), sink.LastY + TwoThirds * (qy - sink.LastY),
                x3 + TwoThirds * (qx - x3), y3 + TwoThirds * (qy - y3), x3, y3);
    return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    AppendCubic(SinkOf(user), static_cast<double>(control1->x), static_cast<double>(control1->y),
                static_cast<double>(control2->x), static_cast<double>(control2->y), static_cast<double>(to->x),
                static_cast<double>(to->y));
    return 0;
}

constexpr FT_Outline_Funcs OutlineFuncs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};

} // namespace

bool AppendGlyphOutline(char character, const GlyphPlacement& placement, std::vector<PathStep>* steps)
{
    FT_Face face = GetDigitFace();
    if (!face || !steps)
        return false;

    std::lock_guard lock(DigitFaceMutex());
    // The glyph cache leaves its escapement set on the shared face; the
    // outline is loaded upright, in font units, and turned here exactly.
    FT_Set_Transform(face, nullptr, nullptr);
    const FT_ULong code = static_cast<unsigned char>(character);
    if (FT_Load_Char(face, code, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;

    const double unitsPerEm = face->units_per_EM;
    const double scale = placement.EmHeightMm / unitsPerEm;
    const double radians = placement.EscapementTenths * (3.14159265358979323846 / 1800.0);
    const FontToPage transform{scale, std::cos(radians), std::sin(radians), placement.CellLeftMm,
                               placement.CellTopMm + static_cast<double>(CellAscentFontUnits(face)) * scale};

    const std::size_t before = steps->size();
    OutlineSink sink{&transform, steps, 0.0, 0.0, false};
    if (FT_Outline_Decompose(&face->glyph->outline, &OutlineFuncs, &sink) != 0) {
        steps->resize(before);
        return false;
    }
    CloseContour(sink);
    return true;
}
