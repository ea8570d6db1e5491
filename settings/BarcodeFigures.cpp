#include "settings/BarcodeFigures.h"

bool ComputeBarcodeFigures(const BarcodeSettings& settings, BarcodeFigures* figures)
{
    (void)settings;
    (void)figures;
    return false;
}
