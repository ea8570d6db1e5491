#include "barcode/SuggestWidth.h"

#include "barcode/BarcodeGeometry.h"

#include <cmath>

using namespace BarcodeGeometry;

double SuggestWidth(double widthMm, double zoomPercent, double dpi)
{
    const double r = static_cast<float>(dpi);
    // The module width in pixels, rounded half up. Kept in double: an integer
    // could not hold what absurd inputs give, and NaN must end up as 1 too.
    double n = std::floor(widthMm * zoomPercent * ModuleMm * r * PercentPositionFactor + Half);
    if (!(n >= 1.0))
        n = 1.0;
    return (n * PercentPositionDivisor) / (zoomPercent * ModuleMm * r);
}
