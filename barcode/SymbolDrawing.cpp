#include "barcode/SymbolDrawing.h"

#include "barcode/BarRuns.h"
#include "barcode/BarcodeGeometry.h"
#include "barcode/Ean13.h"
#include "barcode/GlyphOutline.h"

#include <cmath>

using namespace BarcodeGeometry;

namespace {

// A millimetre position across the symbol of width W from its nominal one.
double ScaleNominal(double W, double nominalMm)
{
    return W * nominalMm * InverseNominalWidth;
}

bool IsSize(double mm)
{
    return std::isfinite(mm) && mm >= 0.0;
}

bool DrawShapes(const Ean13Symbol& symbol, double W, double H, double reductionMm, SymbolDrawing* drawing)
{
    const SymbolLengths mm = MeasureSymbol(W, H);
    drawing->PageWidthMm = mm.TotalWidthMm;
    drawing->PageHeightMm = mm.TotalHeightMm;
    drawing->Digits.assign(symbol.Digits.begin(), symbol.Digits.end());

    // Each bar is one rectangle, however many modules it spans, so that no
    // viewer shows a seam between modules; the reduction comes off it evenly.
    const BarRuns runs = FindBarRuns(symbol.Modules);
    drawing->Bars.reserve(runs.Count);
    for (std::size_t k = 0; k < runs.Count; ++k) {
        const BarRun& run = runs.Runs[k];
        const double left = ScaleNominal(W, ModuleEdgesMm[run.FirstModule]);
        const double right = ScaleNominal(W, ModuleEdgesMm[run.EndModule]);
        drawing->Bars.push_back(DrawingRect{left + reductionMm * Half, 0.0, right - left - reductionMm,
                                            run.Guard ? mm.GuardMm : mm.BarMm});
    }

    GlyphPlacement placement{0.0, mm.BarMm - TextRaise * mm.EmHeightMm, mm.EmHeightMm, DigitEscapementTenths};
    for (std::size_t j = 0; j < PrintedCharacters; ++j) {
        placement.CellLeftMm = ScaleNominal(W, CharacterLeftMm[j]);
        const char character = j < symbol.Digits.size() ? symbol.Digits[j] : QuietZoneMark;
        if (!AppendGlyphOutline(character, placement, &drawing->Glyphs))
            return false;
    }
    return true;
}

} // namespace

bool DrawSymbolShapes(const char* value, double W, double H, double barWidthReductionMm, SymbolDrawing* drawing)
{
    if (!drawing)
        return false;
    *drawing = SymbolDrawing{};
    Ean13Symbol symbol{};
    if (!value || !EncodeEan13(value, &symbol) || !IsSize(W) || !IsSize(H) ||
        !(barWidthReductionMm >= 0.0 && barWidthReductionMm <= MaxBarWidthReductionMm(W)))
        return false;
    if (!DrawShapes(symbol, W, H, barWidthReductionMm, drawing)) {
        *drawing = SymbolDrawing{};
        return false;
    }
    return true;
}
