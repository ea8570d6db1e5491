#include "settings/OutputDrawing.h"

bool DrawOutputSymbol(const BarcodeSettings& settings, SymbolDrawing* drawing)
{
    return DrawSymbolShapes(settings.ValueText.c_str(), ZoomedWidthMm(settings), ZoomedHeightMm(settings),
                            settings.BarWidthReductionMm, drawing);
}
