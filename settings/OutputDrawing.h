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

// Writes the drawing in the vector format its extension names. On failure
// errno tells why the system refused; a caller that cleared errno finds it
// still 0 when the drawing has no page (a width or zoom of 0) or one the
// format writes as 0 wide or high.
bool SaveOutputDrawing(const char* path, const SymbolDrawing& drawing, const VectorWriteOptions& options);

// The same in the format formatName's extension names, for a path without one
// (standard output).
bool SaveOutputDrawingAs(const char* path, const char* formatName, const SymbolDrawing& drawing,
                         const VectorWriteOptions& options);

// The SVG document the clipboard offers, the same as a saved file with the
// white page; empty when the settings give no symbol.
std::string FormatOutputSvg(const BarcodeSettings& settings);
