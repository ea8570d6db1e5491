#pragma once
#include <cstddef>
#include <string>

// Lenient decimal parser of the edit fields: never fails; skips every
// character but digits, '-', '.', 'e' and 'E'. Works in single precision
// with every intermediate rounded to float, so a text gives the same value
// wherever it is read. A null text gives the fallback; a length limit of 0
// reads up to the terminating NUL.
float ParseDecimal(const char* text, float fallback, std::size_t lengthLimit);

// Compact formatter: at most `decimals` decimals, rounded half up, trailing
// zeros dropped unless forced; scientific notation for large values (from
// 1e6) and for values too small to show with the decimals. Single precision.
std::string FormatDecimal(float value, int decimals, bool forceDecimals, char separator);

// Exactly `decimals` decimals after a point, in double precision, however
// small or large the value, and whatever the process's locale: figures that
// a reader compares digit for digit, and JSON numbers.
std::string FormatFixedDecimals(double value, int decimals);
