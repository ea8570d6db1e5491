#include "settings/SymbolSettings.h"

#include "barcode/Ean13.h"
#include "barcode/Ean13Plan.h"

namespace {

// The GS1 nominal sizes: every symbol of the family has a 0.330 mm module at
// 100 %; EAN-8's bars are shorter than the others'.
// In hundredths of a millimetre, so that 51 modules come to exactly 16.83 mm.
constexpr double NominalModuleHundredths = 33;
constexpr double NominalBarHeightMm = 22.85;
constexpr double Ean8BarHeightMm = 18.23;

double MainModules(Symbology kind)
{
    return static_cast<double>(SymbologyMainModules(kind));
}

} // namespace

std::size_t SymbologyMainModules(Symbology kind)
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

bool PlanSettingsSymbol(const BarcodeSettings& settings, SymbolPlan* plan, SymbolRefusal* refusal)
{
    SymbolRequest request;
    request.Kind = settings.Kind;
    request.Value = settings.ValueText;
    request.AddOn = settings.AddOnText;
    request.AddOnGapModules = settings.AddOnGapModules;
    return EncodeSymbol(request, plan, refusal);
}

bool PlanOutputSymbol(const BarcodeSettings& settings, SymbolPlan* plan)
{
    if (settings.Kind == Symbology::Ean13 && settings.AddOnText.empty() &&
        settings.ValueText.find('+') == std::string::npos) {
        Ean13Symbol symbol{};
        if (!EncodeEan13(settings.ValueText.c_str(), &symbol))
            return false;
        PlanEan13(symbol, plan);
        return true;
    }
    return PlanSettingsSymbol(settings, plan);
}

bool ComputeSettingsLayout(const BarcodeSettings& settings, double dpi, PlanLayout* layout)
{
    SymbolPlan plan;
    const bool encoded = PlanOutputSymbol(settings, &plan);
    return ComputePlanLayout(encoded ? plan : Ean13ShapePlan(), ZoomedWidthMm(settings), ZoomedHeightMm(settings),
                             dpi, layout);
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
