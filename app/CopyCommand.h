#pragma once
#include "app/DialogHost.h"
#include "app/MainDialog.h"

// "Copy to clipboard": renders the settings at ImageDpi and hands the image
// to the clipboard. Not available yet: the clipboard export comes with its
// own host service; until then the command does nothing.
void RunCopyCommand(DialogHost& host, const BarcodeSettings& settings);
