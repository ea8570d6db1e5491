#include "barcode/BarcodeLayout.h"

#include <cmath>

namespace {

// Constants in the exact double values the geometry is defined with; the
// order of every operation below matters where an edge falls on a whole pixel.
constexpr double WidthFactor = 1.1894736842105262;          // 113 / 95 modules
constexpr double DigitBandMm = 3.08;
constexpr double InverseNominalWidth = 0.03189792663476874;  // 1 / 31.35
constexpr double InchesPerMm = 0.03937007874015748;          // 1 / 25.4
constexpr double FontFactor = 0.09824561403508772;           // 3.08 / 31.35
constexpr double Half = 0.5;
constexpr double ModulePositionFactor = 0.0012558238832586117; // 1 / (25.4 * 31.35)
constexpr double TextRaise = 0.1;

// Horizontal positions in nominal millimetres (the 100 % symbol).
constexpr double ModuleMm = 0.33;
constexpr double FirstBarMm = 3.63;       // 11 modules of left quiet zone
constexpr double FirstDigitMm = 0.9075;
constexpr double SecondDigitMm = 4.62;
constexpr double DigitAdvanceMm = 2.31;
constexpr double CentreGuardGapMm = 1.65;
constexpr double EndGuardGapMm = 1.32;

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
    const double totalWidthMm = W * WidthFactor;
    const double totalHeightMm = W * DigitBandMm * InverseNominalWidth + H;
    if (!ToPixels(std::ceil(totalWidthMm * D * InchesPerMm), &layout->ImageWidth) ||
        !ToPixels(std::ceil(totalHeightMm * D * InchesPerMm), &layout->ImageHeight) ||
        layout->ImageWidth < 0 || layout->ImageHeight < 0)
        return false;
    layout->ImageWidth = (layout->ImageWidth + 3) & ~3;

    if (!ToPixels(std::ceil(W * FontFactor * D * InchesPerMm), &layout->FontHeight) ||
        !ToPixels(std::ceil(H * D * InchesPerMm), &layout->BarRows) ||
        !ToPixels(std::ceil((W * Half * DigitBandMm * InverseNominalWidth + H) * D * InchesPerMm), &layout->GuardRows) ||
        !ToPixels(layout->BarRows - TextRaise * layout->FontHeight, &layout->DigitRow))
        return false;

    double x = FirstDigitMm;
    for (std::size_t j = 0; j < layout->DigitColumns.size(); ++j) {
        if (!ToPixels(std::ceil(W * x * D * ModulePositionFactor), &layout->DigitColumns[j]))
            return false;
        x = j == 0 ? SecondDigitMm : x + DigitAdvanceMm;
        if (j == 6)
            x += CentreGuardGapMm;
        if (j == 12)
            x += EndGuardGapMm;
    }

    x = FirstBarMm;
    for (std::size_t i = 0; i < layout->ModuleLeft.size(); ++i) {
        if (!ToPixels(std::floor(W * x * D * ModulePositionFactor), &layout->ModuleLeft[i]) ||
            !ToPixels(std::floor((x + ModuleMm) * W * D * ModulePositionFactor), &layout->ModuleRight[i]))
            return false;
        x += ModuleMm;
    }
    return true;
}
