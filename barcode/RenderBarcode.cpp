#include "barcode/RenderBarcode.h"

#include "barcode/DrawingContext.h"
#include "barcode/Ean13.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Constants in the exact double values the geometry is defined with; the
// order of every operation below matters where an edge falls on a whole pixel.
constexpr double WidthFactor = 1.1894736842105262;        // 113 / 95 modules
constexpr double DigitBandMm = 3.08;
constexpr double InverseNominalWidth = 0.03189792663476874; // 1 / 31.35
constexpr double InchesPerMm = 0.03937007874015748;        // 1 / 25.4
constexpr double FontFactor = 0.09824561403508772;         // 3.08 / 31.35
constexpr double Half = 0.5;
constexpr double ModulePositionFactor = 0.0012558238832586117; // 1 / (25.4 * 31.35)
constexpr double TextRaise = 0.1;
constexpr double ModuleMm = 0.33;
constexpr double FirstBarMm = 3.63;        // 11 modules of left quiet zone
constexpr std::int32_t FontEscapement = 1; // a tenth of a degree

// Converts a pixel count or position that must fit an int32; false for
// infinities, NaN and anything outside the range.
bool ToPixels(double value, std::int32_t* out)
{
    if (!(value >= -2147483648.0 && value <= 2147483643.0))
        return false;
    *out = static_cast<std::int32_t>(value);
    return true;
}

bool IsGuardModule(int i)
{
    return i <= 2 || (i >= 45 && i <= 49) || i >= 92;
}

bool DrawDigits(BarcodeImage* image, const Ean13Symbol& symbol, double W, double D,
                std::int32_t fontHeight, std::int32_t barRows)
{
    const GlyphFont font{fontHeight, FontEscapement};
    const GlyphFont* previous = SelectFont(image->MemoryDC, &font);

    std::int32_t row = 0;
    bool drawn = ToPixels(barRows - TextRaise * fontHeight, &row);
    double x = 0.9075;
    for (int j = 0; j < 14 && drawn; ++j) {
        const char character = j < 13 ? symbol.Digits[static_cast<std::size_t>(j)] : '>';
        std::int32_t column = 0;
        drawn = ToPixels(std::ceil(W * x * D * ModulePositionFactor), &column) &&
            DrawCharacter(image->MemoryDC, column, row, character);
        if (j == 0)
            x = 4.62;
        else
            x += 2.31;
        if (j == 6)
            x += 1.65;
        if (j == 12)
            x += 1.32;
    }
    SelectFont(image->MemoryDC, previous);
    return drawn;
}

} // namespace

bool RenderBarcode(BarcodeImage* image, const char* value, double W, double H, double D)
{
    if (!image)
        return false;

    const double totalWidthMm = W * WidthFactor;
    const double totalHeightMm = W * DigitBandMm * InverseNominalWidth + H;
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!ToPixels(std::ceil(totalWidthMm * D * InchesPerMm), &width) ||
        !ToPixels(std::ceil(totalHeightMm * D * InchesPerMm), &height) || width < 0 || height < 0) {
        // No raster can have this size: the same outcome as a failed allocation.
        ReleaseBarcodeImage(image);
        return false;
    }
    width = (width + 3) & ~3;

    if (image->Width != width || image->Height != height) {
        ReleaseBarcodeImage(image);
        CreateBarcodeImage(image, width, height);
    }
    if (!image->Pixels)
        return false;

    std::memset(image->Pixels, 0xFF, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);

    Ean13Symbol symbol{};
    if (!value || !EncodeEan13(value, &symbol))
        return false;

    std::int32_t fontHeight = 0;
    std::int32_t barRows = 0;
    std::int32_t guardRows = 0;
    if (!ToPixels(std::ceil(W * FontFactor * D * InchesPerMm), &fontHeight) ||
        !ToPixels(std::ceil(H * D * InchesPerMm), &barRows) ||
        !ToPixels(std::ceil((W * Half * DigitBandMm * InverseNominalWidth + H) * D * InchesPerMm), &guardRows))
        return false;

    if (!DrawDigits(image, symbol, W, D, fontHeight, barRows))
        return false;

    double x = FirstBarMm;
    for (int i = 0; i < 95; ++i) {
        std::int32_t left = 0;
        std::int32_t right = 0;
        if (!ToPixels(std::floor(W * x * D * ModulePositionFactor), &left) ||
            !ToPixels(std::floor((x + ModuleMm) * W * D * ModulePositionFactor), &right))
            return false;
        if (symbol.Modules[static_cast<std::size_t>(i)]) {
            std::int32_t rows = IsGuardModule(i) ? guardRows : barRows;
            if (rows > image->Height)
                rows = image->Height;
            FillBar(image->Pixels, image->Width, rows, left, right);
        }
        x += ModuleMm;
    }
    return true;
}
