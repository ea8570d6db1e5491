#include "settings/SuggestedWidth.h"

#include "barcode/SuggestWidth.h"
#include "settings/DecimalText.h"
#include "settings/SymbolSettings.h"

#include <cmath>

double SuggestFieldWidthMm(const BarcodeSettings& settings, double dpi)
{
    const double suggested = SuggestModuleWidth(SymbologyMainModules(settings.Kind), settings.WidthMm,
                                                settings.ZoomPercent, dpi);
    if (!std::isfinite(suggested))
        return settings.WidthMm;
    // The app writes the field and reads it back: the width in force is the
    // text's, and a width beyond the range is corrected to its end.
    const double shown = ParseDecimal(FormatSettingNumber(suggested, SizeDecimals).c_str(), 0.0f, 0);
    if (!(shown >= 0.0))
        return 0.0;
    return shown > MaxSizeMm ? MaxSizeMm : shown;
}
