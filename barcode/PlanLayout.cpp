#include "barcode/PlanLayout.h"

#include "barcode/TextLineMetrics.h"

#include <cmath>

// The order of every operation below matters where an edge falls on a whole
// pixel.
using namespace BarcodeGeometry;
using namespace PlanGeometry;

namespace {

// Only values that fit a pixel count of an int32 image, with room for the
// rounding up to a multiple of 4.
bool ToPixels(double value, std::int32_t* out)
{
    if (!(value >= -2147483648.0 && value <= 2147483643.0))
        return false;
    *out = static_cast<std::int32_t>(value);
    return true;
}

bool CeilPixels(double mm, double D, std::int32_t* out)
{
    return ToPixels(std::ceil(mm * D * InchesPerMm), out);
}

bool LayOutRows(const PlanLengths& mm, double D, PlanLayout* layout)
{
    if (!CeilPixels(mm.TotalHeightMm, D, &layout->ImageHeight) || layout->ImageHeight < 0 ||
        !CeilPixels(mm.EmHeightMm, D, &layout->FontHeight) ||
        !CeilPixels(mm.SmallEmHeightMm, D, &layout->SmallFontHeight) ||
        !CeilPixels(mm.TextEmHeightMm, D, &layout->TextFontHeight) ||
        !CeilPixels(mm.BarTopMm, D, &layout->BarTop) || !CeilPixels(mm.BarMm, D, &layout->BarRows) ||
        !CeilPixels(mm.GuardMm, D, &layout->GuardRows) || !CeilPixels(mm.AddOnTopMm, D, &layout->AddOnBarTop) ||
        !ToPixels(layout->BarRows - TextRaise * layout->FontHeight, &layout->DigitRow) ||
        !CeilPixels(mm.TextEmHeightMm * TextLineTopEms, D, &layout->TextRow))
        return false;
    // The small digits' feet stand where the others' do.
    const std::int64_t smallRow = std::int64_t{layout->DigitRow} + layout->FontHeight - layout->SmallFontHeight;
    return ToPixels(static_cast<double>(smallRow), &layout->SmallDigitRow);
}

bool LayOutColumns(const SymbolPlan& plan, double W, double D, PlanLayout* layout)
{
    const double factor = ScalePlan(plan).PositionFactor;
    std::array<double, MaxPlanCharacters> lefts{};
    NominalCharacterLefts(plan, lefts.data());
    layout->CharacterCount = plan.CharacterCount;
    for (std::size_t j = 0; j < plan.CharacterCount; ++j) {
        if (!ToPixels(std::ceil(W * lefts[j] * D * factor), &layout->CharacterColumns[j]))
            return false;
        const PlanCharacter& cell = plan.Characters[j];
        layout->CharacterRows[j] = cell.Row == CharacterRow::AboveAddOn ? layout->BarTop
            : cell.Size == CharacterSize::Small                       ? layout->SmallDigitRow
                                                                       : layout->DigitRow;
    }

    std::array<double, MaxPlanModules + 1> edges{};
    NominalModuleEdges(plan, edges.data());
    layout->ModuleCount = plan.ModuleCount;
    for (std::size_t i = 0; i < plan.ModuleCount; ++i)
        if (!ToPixels(std::floor(W * edges[i] * D * factor), &layout->ModuleLeft[i]) ||
            !ToPixels(std::floor(edges[i + 1] * W * D * factor), &layout->ModuleRight[i]))
            return false;
    return true;
}

bool LayOutTextLine(const SymbolPlan& plan, const PlanLengths& mm, const double* lefts, double D,
                    PlanLayout* layout)
{
    layout->TextCount = mm.TextEmHeightMm > 0.0 ? plan.TextLine.size() : 0;
    for (std::size_t k = 0; k < layout->TextCount; ++k)
        if (!CeilPixels(mm.TextLeftMm + lefts[k] * mm.TextEmHeightMm, D, &layout->TextColumns[k]))
            return false;
    return true;
}

} // namespace

bool ComputePlanLayout(const SymbolPlan& plan, double W, double H, double D, PlanLayout* layout)
{
    // A negative length or resolution describes no symbol, even where the
    // figures below would come out positive: a negative bar height leaves a
    // raster a sliver of the digits' height, whose glyphs then take far more
    // memory than the raster limit allows, and a negative width and resolution
    // cancel out.
    if (!(W >= 0.0 && H >= 0.0 && D >= 0.0) || plan.ModuleCount > MaxPlanModules ||
        plan.CharacterCount > MaxPlanCharacters || plan.TextLine.size() > MaxTextLineCharacters ||
        plan.MainModules == 0)
        return false;
    std::array<double, MaxTextLineCharacters> textLefts{};
    const double textEms = plan.TextLine.empty() ? 0.0 : MeasureTextLine(plan.TextLine, textLefts.data());
    const PlanLengths mm = MeasurePlan(plan, W, H, textEms);
    if (!CeilPixels(mm.TotalWidthMm, D, &layout->ImageWidth) || layout->ImageWidth < 0)
        return false;
    layout->ImageWidth = (layout->ImageWidth + 3) & ~3;
    return LayOutRows(mm, D, layout) && LayOutColumns(plan, W, D, layout) &&
        LayOutTextLine(plan, mm, textLefts.data(), D, layout);
}

std::int32_t CharacterFontHeight(const PlanLayout& layout, const PlanCharacter& character)
{
    return character.Size == CharacterSize::Small ? layout.SmallFontHeight : layout.FontHeight;
}
