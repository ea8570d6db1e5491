#pragma once
#include "settings/BarcodeSettings.h"

// The width the desktop app's "Suggest width" leaves in force at a
// resolution: the suggestion as its field shows it, to two decimals, read
// back as every field is, and kept within the field's range. The settings'
// own width when there is no suggestion (a zoom or resolution of 0), as the
// app keeps the field then.
double SuggestFieldWidthMm(const BarcodeSettings& settings, double dpi);
