#pragma once
#include "barcode/EncodeSymbol.h"
#include "barcode/SymbolPlan.h"
#include "settings/BarcodeSettings.h"

// The symbol the settings describe, as every output reads it. False, with
// *refusal (when given) saying why, when the value, the add-on or the gap
// cannot be encoded for the settings' symbology.
bool PlanSettingsSymbol(const BarcodeSettings& settings, SymbolPlan* plan, SymbolRefusal* refusal = nullptr);

// The size a symbology is drawn at when none is given: the width of its
// main symbol's modules and the height of its bars at 100 %.
struct SymbolSize {
    double WidthMm;
    double HeightMm;
};
SymbolSize NominalSymbolSize(Symbology kind);

// The width that keeps the module width of a symbol widthMm wide when the
// symbology changes from one to another: the same X over the new symbol's
// main modules.
double KeepModuleWidthMm(double widthMm, Symbology from, Symbology to);
