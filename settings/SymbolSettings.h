#pragma once
#include "barcode/EncodeSymbol.h"
#include "barcode/PlanLayout.h"
#include "barcode/SymbolPlan.h"
#include "settings/BarcodeSettings.h"

// The symbol the settings describe, as every output reads it. False, with
// *refusal (when given) saying why, when the value, the add-on or the gap
// cannot be encoded for the settings' symbology.
bool PlanSettingsSymbol(const BarcodeSettings& settings, SymbolPlan* plan, SymbolRefusal* refusal = nullptr);

// The plan every output is made from. An EAN-13 value without an add-on
// is read as the renderer always read one, its first 12 digits, so that
// nothing that made an image before makes another now; every other
// symbology is encoded as PlanSettingsSymbol encodes it.
bool PlanOutputSymbol(const BarcodeSettings& settings, SymbolPlan* plan);

// The layout of the output image (or of an image at another resolution):
// the plan's where the settings encode, else an EAN-13's, the size every
// refused value's white image takes. False where no layout exists.
bool ComputeSettingsLayout(const BarcodeSettings& settings, double dpi, PlanLayout* layout);

// The modules of a symbology's main symbol, which the width spans: 95,
// 67 (EAN-8) or 51 (UPC-E).
std::size_t SymbologyMainModules(Symbology kind);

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
