#include "barcode/PlanGeometry.h"

#include <algorithm>

namespace PlanGeometry {

using namespace BarcodeGeometry;

// The EAN-13 figures that every earlier image was made with.
static_assert(ScaleOf(95, 113).WidthFactor == WidthFactor);
static_assert(ScaleOf(95, 113).FontFactor == FontFactor);
static_assert(ScaleOf(95, 113).InverseNominalWidth == InverseNominalWidth);
static_assert(ScaleOf(95, 113).PositionFactor == ModulePositionFactor);
static_assert(ScaleOf(95, 113).NominalWidthMm == NominalWidthMm);
static_assert(QuartersToNominalMm(11 * 4) == FirstBarMm);

PlanScale ScalePlan(const SymbolPlan& plan)
{
    return ScaleOf(std::max<std::size_t>(plan.MainModules, 1), TotalPlanModules(plan));
}

void NominalModuleEdges(const SymbolPlan& plan, double* edges)
{
    double x = QuartersToNominalMm(static_cast<std::int64_t>(plan.LeftQuietModules) * 4);
    for (std::size_t i = 0; i <= plan.ModuleCount; ++i) {
        edges[i] = x;
        x += ModuleMm;
    }
}

void NominalCharacterLefts(const SymbolPlan& plan, double* lefts)
{
    double x = 0.0;
    for (std::size_t j = 0; j < plan.CharacterCount; ++j) {
        const PlanCharacter& cell = plan.Characters[j];
        if (cell.StartsLine) {
            x = QuartersToNominalMm(cell.LeftQuarters);
        } else if (j > 0) {
            // One addition for the advance and one for the gap, in this
            // order: the sum is not the same double as the total added once.
            x += QuartersToNominalMm(plan.Characters[j - 1].AdvanceQuarters);
            if (cell.GapQuarters != 0)
                x += QuartersToNominalMm(cell.GapQuarters);
        }
        lefts[j] = x;
    }
}

PlanLengths MeasurePlan(const SymbolPlan& plan, double W, double H, double textLineEms)
{
    const PlanScale scale = ScalePlan(plan);
    PlanLengths mm{};
    mm.TotalWidthMm = W * scale.WidthFactor;
    mm.EmHeightMm = W * scale.FontFactor;
    mm.SmallEmHeightMm = mm.EmHeightMm * SmallDigitScale;
    if (!plan.TextLine.empty() && textLineEms > 0.0) {
        // As large as the digits, or smaller where the line would be wider
        // than the main symbol's bars.
        mm.TextEmHeightMm = std::min(mm.EmHeightMm, W / textLineEms);
        mm.TextBandMm = mm.TextEmHeightMm * TextLineBandEms;
        const double firstBarMm = W * QuartersToNominalMm(static_cast<std::int64_t>(plan.LeftQuietModules) * 4) *
            scale.InverseNominalWidth;
        mm.TextLeftMm = firstBarMm + (W - mm.TextEmHeightMm * textLineEms) * Half;
    }
    // Each written as the EAN-13 figures always were, the text band (0
    // without a text line) added in front.
    mm.TotalHeightMm = mm.TextBandMm + (W * DigitBandMm * scale.InverseNominalWidth + H);
    mm.BarTopMm = mm.TextBandMm;
    mm.BarMm = mm.TextBandMm + H;
    mm.GuardMm = mm.TextBandMm + (W * Half * DigitBandMm * scale.InverseNominalWidth + H);
    mm.AddOnTopMm = mm.TextBandMm + mm.EmHeightMm;
    return mm;
}

} // namespace PlanGeometry
