#include "settings/BarcodeFigures.h"

#include "barcode/BarcodeGeometry.h"
#include "barcode/BarcodeImage.h"
#include "barcode/PlanLayout.h"
#include "settings/SymbolSettings.h"

using namespace BarcodeGeometry;

namespace {

constexpr double PercentScale = 100.0;
constexpr double MmPerInch = 25.4;
// The fields are read in single precision: the start height 22.85 reads as
// 22.849998 and the start width a hair above 31.35, so a height equal to the
// nominal one as typed must not count as short for the last bits, nor a
// width of exactly 80 % or 200 % of the nominal one fall outside the range.
constexpr double SinglePrecisionSlack = 1e-6;

// The layout floors each module edge on its own, so the modules are all
// alike only where every edge falls on a whole pixel; a pixel shared or
// skipped between neighbours would change a bar's width too.
bool HasWholePixelModules(const PlanLayout& layout)
{
    const std::int32_t width = layout.ModuleRight[0] - layout.ModuleLeft[0];
    if (width < 1)
        return false;
    for (std::size_t i = 0; i < layout.ModuleCount; ++i) {
        if (layout.ModuleRight[i] - layout.ModuleLeft[i] != width)
            return false;
        if (i > 0 && layout.ModuleLeft[i] != layout.ModuleRight[i - 1])
            return false;
    }
    return true;
}

} // namespace

bool ComputeBarcodeFigures(const BarcodeSettings& settings, BarcodeFigures* figures)
{
    const double widthMm = ZoomedWidthMm(settings);
    const double heightMm = ZoomedHeightMm(settings);
    SymbolPlan plan;
    PlanLayout layout{};
    if (!PlanOutputSymbol(settings, &plan) ||
        !ComputePlanLayout(plan, widthMm, heightMm, settings.ImageDpi, &layout) || layout.ImageWidth <= 0 ||
        layout.ImageHeight <= 0 || ImageBytes(layout.ImageWidth, layout.ImageHeight) > MaxImageBytes)
        return false;
    const auto mainModules = static_cast<double>(plan.MainModules);
    // The family's module is 0.33 mm at 100 %, as the plan's geometry is.
    const double nominalWidthMm = PlanGeometry::ScalePlan(plan).NominalWidthMm;

    // The resolution as the width suggestion reads it, so that a suggested
    // width shows exactly the whole number of pixels it was chosen for.
    const double dpi = static_cast<float>(settings.ImageDpi);
    figures->Digits = plan.Number;
    figures->Kind = plan.Kind;
    figures->AddOn = plan.AddOn;
    figures->TextLine = plan.TextLine;
    figures->PrintedDigits.clear();
    for (std::size_t j = 0; j < plan.CharacterCount; ++j)
        figures->PrintedDigits += plan.Characters[j].Character;
    figures->NominalXMm = plan.NominalXMm;
    figures->NominalBarHeightMm = plan.NominalBarHeightMm;
    figures->ImageWidthPx = layout.ImageWidth;
    figures->ImageHeightPx = layout.ImageHeight;
    figures->ModulePx = widthMm / mainModules * InchesPerMm * dpi;
    figures->WholePixelModules = HasWholePixelModules(layout);
    figures->MagnificationPercent = widthMm / nominalWidthMm * PercentScale;
    // The X-dimension is the symbol's, not the pixels': a vector file prints
    // it exactly, and a raster's modules span the same width to within a
    // pixel, however its edges fall. The pixel rounding is what ModulePx and
    // WholePixelModules tell.
    figures->XDimensionMm = widthMm / mainModules;
    figures->MagnificationInRetailRange =
        figures->MagnificationPercent >= MinRetailMagnificationPercent * (1.0 - SinglePrecisionSlack) &&
        figures->MagnificationPercent <= MaxRetailMagnificationPercent * (1.0 + SinglePrecisionSlack);
    const double nominalBarHeightMm = plan.NominalBarHeightMm * figures->MagnificationPercent / PercentScale;
    figures->BarHeightTruncated = heightMm < nominalBarHeightMm * (1.0 - SinglePrecisionSlack);
    // What the file measures when placed at its resolution: the whole raster,
    // its padding to a multiple of four pixels included.
    figures->WidthMm = layout.ImageWidth / dpi * MmPerInch;
    figures->HeightMm = layout.ImageHeight / dpi * MmPerInch;
    return true;
}
