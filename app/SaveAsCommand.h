#pragma once
#include "app/DialogHost.h"
#include "settings/BarcodeSettings.h"

#include <vector>

// The types offered by the Save dialog, in this order; the extension of the
// chosen name picks the writer.
inline const std::vector<FileType> SaveFileTypes = {
    {"PNG files", {"*.png"}, "png"},
    {"JPEG files", {"*.jpg"}, "jpg"},
    {"Targa files", {"*.tga"}, "tga"},
    {"PDF document", {"*.pdf"}, "pdf"},
    {"SVG image", {"*.svg"}, "svg"},
    {"EPS image", {"*.eps"}, "eps"},
};

// Renders the settings at ImageDpi, asks for a file name and writes the file:
// the image, or for a vector format the symbol's shapes at its true size on
// a white page. Reports a failed render or write in an error box. Reads the
// settings only.
void RunSaveAsCommand(DialogHost& host, const BarcodeSettings& settings);
