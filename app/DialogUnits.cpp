#include "app/DialogUnits.h"

#include <cstdint>
#include <cstdlib>

DialogBaseUnits MeasureBaseUnits(int alphabetAdvance, int charHeight)
{
    return {(alphabetAdvance / 26 + 1) / 2, charHeight};
}

int MultiplyDivide(int value, int numerator, int denominator)
{
    const std::int64_t product = std::int64_t{value} * numerator;
    const std::int64_t half = std::llabs(denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude = (std::llabs(product) + half) / std::llabs(denominator);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

int DialogUnitsToPixelsX(const DialogBaseUnits& units, int x)
{
    return MultiplyDivide(x, units.CharWidth, 4);
}

int DialogUnitsToPixelsY(const DialogBaseUnits& units, int y)
{
    return MultiplyDivide(y, units.CharHeight, 8);
}

PixelGeometry DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int width, int height)
{
    return {DialogUnitsToPixelsX(units, x), DialogUnitsToPixelsY(units, y),
            DialogUnitsToPixelsX(units, width), DialogUnitsToPixelsY(units, height)};
}
