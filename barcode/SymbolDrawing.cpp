#include "barcode/SymbolDrawing.h"

#include "barcode/BarRuns.h"
#include "barcode/Ean13.h"
#include "barcode/Ean13Plan.h"
#include "barcode/GlyphOutline.h"
#include "barcode/PlanGeometry.h"
#include "barcode/TextLineMetrics.h"

#include <cmath>

using namespace BarcodeGeometry;
using namespace PlanGeometry;

namespace {

bool IsSize(double mm)
{
    return std::isfinite(mm) && mm >= 0.0;
}

// Where a character's cell stands and at what size, as the raster sets it.
GlyphPlacement PlaceCell(const PlanCharacter& cell, const PlanLengths& mm, double cellLeftMm)
{
    const double digitTop = mm.BarMm - TextRaise * mm.EmHeightMm;
    if (cell.Row == CharacterRow::AboveAddOn)
        return GlyphPlacement{cellLeftMm, mm.BarTopMm, mm.EmHeightMm, DigitEscapementTenths};
    if (cell.Size == CharacterSize::Small)
        return GlyphPlacement{cellLeftMm, digitTop + (mm.EmHeightMm - mm.SmallEmHeightMm), mm.SmallEmHeightMm,
                              DigitEscapementTenths};
    return GlyphPlacement{cellLeftMm, digitTop, mm.EmHeightMm, DigitEscapementTenths};
}

bool DrawShapes(const SymbolPlan& plan, double W, double H, double reductionMm, SymbolDrawing* drawing)
{
    std::array<double, MaxTextLineCharacters> textLefts{};
    const double textEms = plan.TextLine.empty() ? 0.0 : MeasureTextLine(plan.TextLine, textLefts.data());
    const PlanLengths mm = MeasurePlan(plan, W, H, textEms);
    const PlanScale scale = ScalePlan(plan);
    drawing->PageWidthMm = mm.TotalWidthMm;
    drawing->PageHeightMm = mm.TotalHeightMm;
    drawing->Digits = plan.AddOn.empty() ? plan.Number : plan.Number + ' ' + plan.AddOn;

    // Each bar is one rectangle, however many modules it spans, so that no
    // viewer shows a seam between modules; the reduction comes off it evenly.
    std::array<double, MaxPlanModules + 1> edges{};
    NominalModuleEdges(plan, edges.data());
    const BarRuns runs = FindBarRuns(plan);
    drawing->Bars.reserve(runs.Count);
    for (std::size_t k = 0; k < runs.Count; ++k) {
        const BarRun& run = runs.Runs[k];
        const double left = W * edges[run.FirstModule] * scale.InverseNominalWidth;
        const double right = W * edges[run.EndModule] * scale.InverseNominalWidth;
        const double top = run.Class == BarClass::AddOn ? mm.AddOnTopMm : mm.BarTopMm;
        const double bottom = run.Class == BarClass::Normal ? mm.BarMm : mm.GuardMm;
        drawing->Bars.push_back(DrawingRect{left + reductionMm * Half, top, right - left - reductionMm, bottom - top});
    }

    std::array<double, MaxPlanCharacters> lefts{};
    NominalCharacterLefts(plan, lefts.data());
    for (std::size_t j = 0; j < plan.CharacterCount; ++j) {
        const GlyphPlacement placement =
            PlaceCell(plan.Characters[j], mm, W * lefts[j] * scale.InverseNominalWidth);
        if (!AppendGlyphOutline(plan.Characters[j].Character, placement, &drawing->Glyphs))
            return false;
    }
    if (mm.TextEmHeightMm > 0.0)
        for (std::size_t k = 0; k < plan.TextLine.size(); ++k) {
            const GlyphPlacement placement{mm.TextLeftMm + textLefts[k] * mm.TextEmHeightMm,
                                           mm.TextEmHeightMm * TextLineTopEms, mm.TextEmHeightMm,
                                           DigitEscapementTenths};
            if (plan.TextLine[k] != ' ' && !AppendGlyphOutline(plan.TextLine[k], placement, &drawing->Glyphs))
                return false;
        }
    return true;
}

} // namespace

bool DrawPlanShapes(const SymbolPlan& plan, double W, double H, double barWidthReductionMm, SymbolDrawing* drawing)
{
    if (!drawing)
        return false;
    *drawing = SymbolDrawing{};
    if (!IsSize(W) || !IsSize(H) || plan.MainModules == 0 || plan.ModuleCount > MaxPlanModules ||
        plan.CharacterCount > MaxPlanCharacters || plan.TextLine.size() > MaxTextLineCharacters ||
        !(barWidthReductionMm >= 0.0 &&
          barWidthReductionMm <= W / static_cast<double>(plan.MainModules) * Half))
        return false;
    if (!DrawShapes(plan, W, H, barWidthReductionMm, drawing)) {
        *drawing = SymbolDrawing{};
        return false;
    }
    return true;
}

bool DrawSymbolShapes(const char* value, double W, double H, double barWidthReductionMm, SymbolDrawing* drawing)
{
    if (!drawing)
        return false;
    *drawing = SymbolDrawing{};
    Ean13Symbol symbol{};
    if (!value || !EncodeEan13(value, &symbol))
        return false;
    SymbolPlan plan;
    PlanEan13(symbol, &plan);
    return DrawPlanShapes(plan, W, H, barWidthReductionMm, drawing);
}
