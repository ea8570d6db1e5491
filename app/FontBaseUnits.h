#pragma once
#include "app/DialogUnits.h"

class QFontMetrics;

// The base units of a font as the classic dialog manager measures them, so
// that a template laid out in dialog units keeps its proportions.
DialogBaseUnits MeasureFontBaseUnits(const QFontMetrics& metrics);
