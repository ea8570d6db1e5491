#pragma once
#include "barcode/BarcodeImage.h"
#include "barcode/RenderFailure.h"
#include "barcode/SymbolPlan.h"

// Draws the complete symbol of a 12-digit value: bars, guards, quiet zones and
// the 14 printed characters. widthMm is the width of the 95 modules, heightMm
// the length of the normal bars, dpi the raster's resolution. The image is
// reused when it already has the pixel size needed, otherwise re-created.
// False when the value does not begin with 12 digits, the size gives no
// pixel memory, or the digits cannot be drawn (no usable font); *failure,
// when given, then says which, and is left alone on success. Pixel memory
// once had stays with the image, painted white, when drawing fails.
bool RenderBarcode(BarcodeImage* image, const char* value, double widthMm, double heightMm, double dpi,
                   RenderFailure* failure = nullptr);

// The same with every bar narrowed for print gain by barWidthReductionMm
// (0 up to half a module), rounded to whole pixels at dpi: half the pixels
// come off each side and an odd one off the right, and a bar keeps at least
// one pixel. A reduction outside that range counts as its nearest end; 0
// gives RenderBarcode's pixels.
bool RenderBarcodeWithReduction(BarcodeImage* image, const char* value, double widthMm, double heightMm, double dpi,
                                double barWidthReductionMm, RenderFailure* failure = nullptr);

// The top-left corner of the image RenderBarcodeWithReduction draws, at most
// maxWidth x maxHeight pixels of it: the same pixels, at the cost of the
// corner alone, so a window can show a symbol far larger than itself. A
// digit whose glyph cannot reach into the corner is not rendered at all.
// Fails where the whole render fails (a value not beginning with 12 digits
// leaves the corner white; a whole image beyond MaxImageBytes, or none at
// all, leaves *image empty), except that the whole image's memory is never
// asked for; a corner of no pixels (maxWidth or maxHeight 0) is refused as
// NoPixels.
bool RenderBarcodeCorner(BarcodeImage* image, const char* value, double widthMm, double heightMm, double dpi,
                         double barWidthReductionMm, std::int32_t maxWidth, std::int32_t maxHeight,
                         RenderFailure* failure = nullptr);

// The same for any symbol of the family, from its plan: widthMm is the
// width of the plan's main modules. A plan is always drawable, so these
// never fail as InvalidValue.
bool RenderPlan(BarcodeImage* image, const SymbolPlan& plan, double widthMm, double heightMm, double dpi,
                double barWidthReductionMm, RenderFailure* failure = nullptr);
bool RenderPlanCorner(BarcodeImage* image, const SymbolPlan& plan, double widthMm, double heightMm, double dpi,
                      double barWidthReductionMm, std::int32_t maxWidth, std::int32_t maxHeight,
                      RenderFailure* failure = nullptr);
