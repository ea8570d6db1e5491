#include "settings/OutputDrawing.h"

#include "imagefile/ImageWriter.h"

bool DrawOutputSymbol(const BarcodeSettings& settings, SymbolDrawing* drawing)
{
    return DrawSymbolShapes(settings.ValueText.c_str(), ZoomedWidthMm(settings), ZoomedHeightMm(settings),
                            settings.BarWidthReductionMm, drawing);
}

bool SaveOutputDrawing(const char* path, const SymbolDrawing& drawing, const VectorWriteOptions& options)
{
    return SaveVectorFile(path, drawing, options);
}

bool SaveOutputDrawingAs(const char* path, const char* formatName, const SymbolDrawing& drawing,
                         const VectorWriteOptions& options)
{
    return SaveVectorFileAs(path, formatName, drawing, options);
}

std::string FormatOutputSvg(const BarcodeSettings& settings)
{
    SymbolDrawing drawing{};
    std::string svg;
    if (!DrawOutputSymbol(settings, &drawing) ||
        !FormatSvgDocument(drawing, VectorWriteOptions{true}, CurrentUtcTime(), &svg))
        return {};
    return svg;
}
