#include "imagefile/ImageWriter.h"
#include "imagefile/OutputFile.h"
#include "imagefile/VectorWriter.h"

#include <array>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

using PageSizeCheck = bool (*)(const SymbolDrawing& drawing);

struct ExtensionFormatter {
    const char* Extension;
    VectorFormatter Formatter;
    PageSizeCheck HasPageSize;
};

constexpr std::array<ExtensionFormatter, 3> ExtensionFormatters = {{
    {".eps", FormatEpsDocument, HasEpsPageSize},
    {".pdf", FormatPdfDocument, HasPdfPageSize},
    {".svg", FormatSvgDocument, HasSvgPageSize},
}};

const ExtensionFormatter* FindExtensionFormatter(const char* fileName)
{
    if (!fileName)
        return nullptr;
    const char* dot = std::strrchr(fileName, '.');
    if (!dot)
        return nullptr;
    for (const auto& entry : ExtensionFormatters)
        if (strcasecmp(dot, entry.Extension) == 0)
            return &entry;
    return nullptr;
}

VectorFormatter FindVectorFormatter(const char* fileName)
{
    const ExtensionFormatter* entry = FindExtensionFormatter(fileName);
    return entry ? entry->Formatter : nullptr;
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
    const ExtensionFormatter* entry = FindExtensionFormatter(fileName);
    return entry && entry->HasPageSize(drawing);
}

bool IsVectorFileName(const char* fileName)
{
    return FindVectorFormatter(fileName) != nullptr;
}

bool SaveVectorFile(const char* fileName, const SymbolDrawing& drawing, const VectorWriteOptions& options)
{
    return SaveVectorFileAs(fileName, fileName, drawing, options);
}

bool SaveVectorFileAs(const char* fileName, const char* formatName, const SymbolDrawing& drawing,
                      const VectorWriteOptions& options)
{
    const VectorFormatter formatter = FindVectorFormatter(formatName);
    std::string document;
    if (!fileName || !formatter || !formatter(drawing, options, CurrentUtcTime(), &document))
        return false;
    return WriteOutputFile(fileName, [&](std::FILE* stream) {
        return std::fwrite(document.data(), 1, document.size(), stream) == document.size();
    });
}
