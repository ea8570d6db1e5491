#include "imagefile/ImageWriter.h"
#include "imagefile/OutputFile.h"
#include "imagefile/VectorWriter.h"

#include <array>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

struct ExtensionFormatter {
    const char* Extension;
    VectorFormatter Formatter;
};

constexpr std::array<ExtensionFormatter, 3> ExtensionFormatters = {{
    {".eps", FormatEpsDocument},
    {".pdf", FormatPdfDocument},
    {".svg", FormatSvgDocument},
}};

VectorFormatter FindVectorFormatter(const char* fileName)
{
    if (!fileName)
        return nullptr;
    const char* dot = std::strrchr(fileName, '.');
    if (!dot)
        return nullptr;
    for (const auto& entry : ExtensionFormatters)
        if (strcasecmp(dot, entry.Extension) == 0)
            return entry.Formatter;
    return nullptr;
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

bool IsVectorFileName(const char* fileName)
{
    return FindVectorFormatter(fileName) != nullptr;
}

bool SaveVectorFile(const char* fileName, const SymbolDrawing& drawing, const VectorWriteOptions& options)
{
    const VectorFormatter formatter = FindVectorFormatter(fileName);
    std::string document;
    if (!formatter || !formatter(drawing, options, CurrentUtcTime(), &document))
        return false;
    return WriteOutputFile(fileName, [&](std::FILE* stream) {
        return std::fwrite(document.data(), 1, document.size(), stream) == document.size();
    });
}
