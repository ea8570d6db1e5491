#pragma once
#include "app/DialogHost.h"
#include "settings/BarcodeSettings.h"

// The types offered by the Save dialog, in this order: pairs of a display
// name and a pattern, every item followed by '|', an empty pair at the end.
inline constexpr const char* SaveFileFilter =
    "PNG files (*.png)|*.png|JPEG files (*.jpg)|*.jpg|Targa files (*.tga)|*.tga||";

// Renders the settings at ImageDpi, asks for a file name and writes the file;
// reports a failed render or write in an error box. Reads the settings only.
void RunSaveAsCommand(DialogHost& host, const BarcodeSettings& settings);
