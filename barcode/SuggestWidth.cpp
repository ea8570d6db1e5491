#include "barcode/SuggestWidth.h"

#include "barcode/BarcodeGeometry.h"
#include "barcode/PlanGeometry.h"

#include <cmath>

using namespace BarcodeGeometry;

double SuggestWidth(double widthMm, double zoomPercent, double dpi)
{
    return SuggestModuleWidth(SymbolModules, widthMm, zoomPercent, dpi);
}

double SuggestModuleWidth(std::size_t mainModules, double widthMm, double zoomPercent, double dpi)
{
    // A width given in percent of a millimetre (a width times a zoom) to
    // modules per inch: 100 times the nominal width times 25.4, and its
    // inverse, as the EAN-13's 79629 always was.
    const double divisor = 100.0 * PlanGeometry::ScaleOf(mainModules, mainModules).NominalWidthMm * 25.4;
    const double factor = 1.0 / divisor;
    const double r = static_cast<float>(dpi);
    // The module width in pixels, rounded half up. Kept in double: an integer
    // could not hold what absurd inputs give, and NaN must end up as 1 too.
    double n = std::floor(widthMm * zoomPercent * ModuleMm * r * factor + Half);
    if (!(n >= 1.0))
        n = 1.0;
    return (n * divisor) / (zoomPercent * ModuleMm * r);
}
