#pragma once
#include "app/DialogHost.h"
#include "settings/BarcodeSettings.h"

// "Copy to clipboard": renders the settings at ImageDpi, exactly as Save does,
// and hands the image to the clipboard, with its resolution when the settings
// ask for it to be recorded, and with the SVG document Save would write, so
// vector programs paste the symbol at its true size. A failed render is
// reported and leaves the clipboard alone.
void RunCopyCommand(DialogHost& host, const BarcodeSettings& settings);
