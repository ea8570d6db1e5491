#pragma once
#include <string_view>

// The advance of each character of a text line in ems of the digits' face,
// unhinted, so the raster and the outlines set the line alike at any size.
// lefts gets the pen position of each character (text.size() values); the
// whole line's advance is returned. Without a face every character counts
// as a digit's advance: nothing can be drawn then, but the sizes stay sane.
double MeasureTextLine(std::string_view text, double* lefts);
