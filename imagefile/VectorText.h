#pragma once
#include "barcode/SymbolDrawing.h"

#include <ctime>
#include <string>

// Numbers and texts as the vector formats need them.

// Millimetres scaled to PostScript points.
inline constexpr double PointsPerMm = 72.0 / 25.4;

// A number in the C locale's form whatever the process's locale, rounded to
// decimals places, without trailing zeros and never "-0".
void AppendNumber(std::string* out, double value, int decimals);

// Whether AppendNumber writes the value as "0": a page size that does would
// give a file whose page readers refuse.
bool PrintsAsZero(double value, int decimals);

// The Unicode code points of UTF-8 text; a byte that starts no valid
// sequence becomes U+FFFD, so a damaged build setting still gives a valid
// file.
std::u32string DecodeUtf8(const char* text);

// Text for XML character data and attribute values: & < > " escaped, and the
// control characters XML cannot hold replaced by spaces.
std::string EscapeXmlText(const char* text);

// A PDF text string with its delimiters: (ASCII) with \ ( ) escaped, or
// <FEFF...> in UTF-16BE when the text holds anything beyond ASCII.
std::string FormatPdfTextString(const char* text);

// Text for one DSC comment line: line breaks and other control characters
// become spaces, so a text cannot end the comment early.
std::string FormatCommentText(const char* text);

// The file's title, "EAN-13 " and the digits.
std::string FormatDrawingTitle(const SymbolDrawing& drawing);
