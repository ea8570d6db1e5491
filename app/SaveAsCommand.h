#pragma once
#include "app/DialogHost.h"
#include "settings/BarcodeSettings.h"

#include <functional>
#include <string>
#include <vector>

// The types offered by the Save dialog: every output format, in the list's
// order, by its first extension; the extension of the chosen name picks
// the format.
std::vector<FileType> MakeSaveFileTypes();
inline const std::vector<FileType> SaveFileTypes = MakeSaveFileTypes();

// The name Save proposes: the number a reader returns (an EAN-13's 13
// digits, its check digit included; an ISBN's EAN-13), and "+" and the
// add-on where there is one, without folder or extension, which the host
// adds; empty for settings that encode no symbol.
std::string ProposedSaveName(const BarcodeSettings& settings);

// Asks for a file name, proposing ProposedSaveName, and writes the file:
// the settings rendered at ImageDpi, or for a vector format the symbol's
// shapes at its true size on a white page. Settings that give no symbol are
// refused before the name is asked for, an image too large for memory or
// for the chosen format right after; the render and the writing run off the
// interface thread. Reports a failed render or write in an error box, its
// first line what failed and its second the reason. Reads
// the settings only. True when the work started: ended then runs once it is
// over, on the interface thread.
bool RunSaveAsCommand(DialogHost& host, const BarcodeSettings& settings, std::function<void()> ended);
