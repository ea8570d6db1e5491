#pragma once

// A dialog font's base units: its average character width and its character
// height in pixels. A dialog unit is a quarter of the one horizontally and an
// eighth of the other vertically, so a template keeps its proportions with
// any font.
struct DialogBaseUnits {
    int CharWidth;
    int CharHeight;
};

struct PixelGeometry {
    int X, Y, Width, Height;
    bool operator==(const PixelGeometry&) const = default;
};

// The average width as the classic dialog manager measures it: the advance of
// "A" to "Z" and "a" to "z" together, halved per 26 letters with rounding.
DialogBaseUnits MeasureBaseUnits(int alphabetAdvance, int charHeight);

// value * numerator / denominator, rounded to the nearest integer with halves
// away from zero, without intermediate overflow.
int MultiplyDivide(int value, int numerator, int denominator);

int DialogUnitsToPixelsX(const DialogBaseUnits& units, int x);
int DialogUnitsToPixelsY(const DialogBaseUnits& units, int y);
PixelGeometry DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int width, int height);
