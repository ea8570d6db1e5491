#include "settings/OutputDrawing.h"

#include "settings/SymbolSettings.h"

bool DrawOutputSymbol(const BarcodeSettings& settings, SymbolDrawing* drawing)
{
    SymbolPlan plan;
    if (!PlanOutputSymbol(settings, &plan)) {
        if (drawing)
            *drawing = SymbolDrawing{};
        return false;
    }
    return DrawPlanShapes(plan, ZoomedWidthMm(settings), ZoomedHeightMm(settings), settings.BarWidthReductionMm,
                          drawing);
}
