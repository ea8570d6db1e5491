#pragma once
#include "app/DialogHost.h"
#include "settings/BarcodeSettings.h"

#include <functional>

// "Copy to clipboard": renders the settings at ImageDpi, exactly as Save does,
// and hands the image to the clipboard, with its resolution when the settings
// ask for it to be recorded, and with the SVG document Save would write, so
// vector programs paste the symbol at its true size. Settings that give no
// image, or one larger than an image may be, are refused at once; the render
// and the encoding run off the interface thread. A failed render is reported
// and leaves the clipboard alone. True when the work started: ended then
// runs once it is over, on the interface thread.
bool RunCopyCommand(DialogHost& host, const BarcodeSettings& settings, std::function<void()> ended);
