#include "imagefile/OutputFormats.h"
#include "imagefile/VectorWriter.h"

#include <cmath>

namespace {

const OutputFormat* FindVectorFormat(const char* fileName)
{
    const OutputFormat* format = fileName ? FindOutputFormat(fileName) : nullptr;
    return format && format->Kind == OutputKind::Vector ? format : nullptr;
}

bool IsFinite(DrawingPoint point)
{
    return std::isfinite(point.X) && std::isfinite(point.Y);
}

} // namespace

bool IsWritableDrawing(const SymbolDrawing& drawing)
{
    if (!(std::isfinite(drawing.PageWidthMm) && drawing.PageWidthMm > 0.0 && std::isfinite(drawing.PageHeightMm) &&
          drawing.PageHeightMm > 0.0))
        return false;
    for (const DrawingRect& bar : drawing.Bars)
        if (!IsFinite({bar.Left, bar.Top}) || !IsFinite({bar.Width, bar.Height}))
            return false;
    for (const PathStep& step : drawing.Glyphs)
        for (const DrawingPoint& point : step.Points)
            if (!IsFinite(point))
                return false;
    return true;
}

bool HasVectorPageSize(const char* fileName, const SymbolDrawing& drawing)
{
    const OutputFormat* format = FindVectorFormat(fileName);
    return format && format->HasPageSize(drawing);
}

bool IsVectorFileName(const char* fileName)
{
    return FindVectorFormat(fileName) != nullptr;
}

bool SaveVectorFile(const char* fileName, const SymbolDrawing& drawing, const VectorWriteOptions& options)
{
    OutputContent content;
    content.Drawing = &drawing;
    content.DrawingOptions = options;
    return WriteFileInFormat(fileName, FindVectorFormat(fileName), content);
}
