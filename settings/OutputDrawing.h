#pragma once
#include "barcode/SymbolDrawing.h"
#include "imagefile/VectorWriter.h"
#include "settings/BarcodeSettings.h"

#include <string>

// The vector counterpart of the output image: the zoomed symbol as shapes in
// millimetres. The image resolution plays no part in it. Save, Copy and the
// command line all make it here.

// With the settings' bar width reduction, exact. False, with *drawing
// emptied, when the settings give no symbol (see DrawSymbolShapes).
bool DrawOutputSymbol(const BarcodeSettings& settings, SymbolDrawing* drawing);
