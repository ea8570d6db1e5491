#pragma once
#include <mutex>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

// The face in which the digits are set: "Arial", or a face with Arial's
// metrics that the system gives in its place (Liberation Sans on Debian).
inline constexpr const char* DigitFaceName = "Arial";

// The face, opened on first use and kept for the life of the process.
// Null when no usable face exists; DescribeFontProblem then says why.
// FreeType faces are not thread-safe: hold DigitFaceMutex while using it.
FT_Face GetDigitFace();
std::string DescribeFontProblem();

std::mutex& DigitFaceMutex();

// The character cell's ascent in font units, as Windows measures it: from the
// face's OS/2 table when it has one. The baseline lies this far below the top
// of the cell, in the raster and in the outlines alike.
long CellAscentFontUnits(FT_Face face);
