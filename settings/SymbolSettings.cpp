#include "settings/SymbolSettings.h"

namespace {

// The GS1 nominal sizes: every symbol of the family has a 0.330 mm module at
// 100 %; EAN-8's bars are shorter than the others'.
// In hundredths of a millimetre, so that 51 modules come to exactly 16.83 mm.
constexpr double NominalModuleHundredths = 33;
constexpr double NominalBarHeightMm = 22.85;
constexpr double Ean8BarHeightMm = 18.23;

double MainModules(Symbology kind)
{
    switch (kind) {
    case Symbology::Ean8:
        return 67;
    case Symbology::UpcE:
        return 51;
    default:
        return 95;
    }
}

} // namespace

bool PlanSettingsSymbol(const BarcodeSettings& settings, SymbolPlan* plan, SymbolRefusal* refusal)
{
    SymbolRequest request;
    request.Kind = settings.Kind;
    request.Value = settings.ValueText;
    request.AddOn = settings.AddOnText;
    request.AddOnGapModules = settings.AddOnGapModules;
    return EncodeSymbol(request, plan, refusal);
}

SymbolSize NominalSymbolSize(Symbology kind)
{
    return SymbolSize{MainModules(kind) * NominalModuleHundredths / 100.0,
                      kind == Symbology::Ean8 ? Ean8BarHeightMm : NominalBarHeightMm};
}

double KeepModuleWidthMm(double widthMm, Symbology from, Symbology to)
{
    return widthMm / MainModules(from) * MainModules(to);
}
