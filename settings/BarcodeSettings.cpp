#include "settings/BarcodeSettings.h"

#include "settings/DecimalText.h"

namespace {

constexpr double PercentToFactor = 0.01;

} // namespace

std::string FormatSettingNumber(double value, int decimals)
{
    return FormatDecimal(static_cast<float>(value), decimals, false, '.');
}

double ZoomedWidthMm(const BarcodeSettings& settings)
{
    return settings.WidthMm * settings.ZoomPercent * PercentToFactor;
}

double ZoomedHeightMm(const BarcodeSettings& settings)
{
    return settings.HeightMm * settings.ZoomPercent * PercentToFactor;
}
