#include "barcode/SuggestWidth.h"

#include <cmath>

namespace {

constexpr double ModuleMm = 0.33;
// 1 / 79629, with 79629 = 100 * 31.35 * 25.4: percent to factor, the nominal
// symbol width, millimetres per inch.
constexpr double PixelFactor = 1.2558238832586118e-05;
constexpr double Half = 0.5;
constexpr double WidthNumerator = 79629.0;

} // namespace

double SuggestWidth(double widthMm, double zoomPercent, double dpi)
{
    const double r = static_cast<float>(dpi);
    // The module width in pixels, rounded half up. Kept in double: an integer
    // could not hold what absurd inputs give, and NaN must end up as 1 too.
    double n = std::floor(widthMm * zoomPercent * ModuleMm * r * PixelFactor + Half);
    if (!(n >= 1.0))
        n = 1.0;
    return (n * WidthNumerator) / (zoomPercent * ModuleMm * r);
}
