#include "barcode/BarcodeLayout.h"

#include "barcode/BarcodeGeometry.h"

#include <cmath>

// The order of every operation below matters where an edge falls on a whole
// pixel.
using namespace BarcodeGeometry;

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

} // namespace

bool IsGuardModule(int i)
{
    return i <= 2 || (i >= 45 && i <= 49) || i >= 92;
}

bool ComputeBarcodeLayout(double W, double H, double D, BarcodeLayout* layout)
{
    // A negative length or resolution describes no symbol, even where the
    // figures below would come out positive: a negative bar height leaves a
    // raster a sliver of the digits' height, whose glyphs then take far more
    // memory than the raster limit allows, and a negative width and resolution
    // cancel out.
    if (!(W >= 0.0 && H >= 0.0 && D >= 0.0))
        return false;
    const SymbolLengths mm = MeasureSymbol(W, H);
    if (!ToPixels(std::ceil(mm.TotalWidthMm * D * InchesPerMm), &layout->ImageWidth) ||
        !ToPixels(std::ceil(mm.TotalHeightMm * D * InchesPerMm), &layout->ImageHeight) ||
        layout->ImageWidth < 0 || layout->ImageHeight < 0)
        return false;
    layout->ImageWidth = (layout->ImageWidth + 3) & ~3;

    if (!ToPixels(std::ceil(mm.EmHeightMm * D * InchesPerMm), &layout->FontHeight) ||
        !ToPixels(std::ceil(mm.BarMm * D * InchesPerMm), &layout->BarRows) ||
        !ToPixels(std::ceil(mm.GuardMm * D * InchesPerMm), &layout->GuardRows) ||
        !ToPixels(layout->BarRows - TextRaise * layout->FontHeight, &layout->DigitRow))
        return false;

    for (std::size_t j = 0; j < layout->DigitColumns.size(); ++j)
        if (!ToPixels(std::ceil(W * CharacterLeftMm[j] * D * ModulePositionFactor), &layout->DigitColumns[j]))
            return false;

    for (std::size_t i = 0; i < layout->ModuleLeft.size(); ++i)
        if (!ToPixels(std::floor(W * ModuleEdgesMm[i] * D * ModulePositionFactor), &layout->ModuleLeft[i]) ||
            !ToPixels(std::floor(ModuleEdgesMm[i + 1] * W * D * ModulePositionFactor), &layout->ModuleRight[i]))
            return false;
    return true;
}
