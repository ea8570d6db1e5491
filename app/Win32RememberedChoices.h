#pragma once
#include "barcode/SymbolPlan.h"

#include <string>

// The choices the window keeps from one run to the next, as values of the
// current user's key HKEY_CURRENT_USER\Software\<product name>. A choice
// never made, or stored in a form this version does not read, reads as its
// default; one that cannot be stored (a key the user may not write) is
// simply not remembered.

// "Record resolution in file"; on unless the user turned it off.
bool LoadRecordResolutionChoice();
void StoreRecordResolutionChoice(bool record);

// Where Save put the last file: its folder (UTF-8) and its type's extension
// without the dot ("svg"); each empty until the user has saved a file.
struct LastSaveLocation {
    std::string Folder;
    std::string Extension;
};
LastSaveLocation LoadLastSaveLocation();
void StoreLastSaveLocation(const LastSaveLocation& location);

// The symbology the user chose last; EAN-13 until one is chosen, and for a
// name this version does not know. Stored by its command-line name.
Symbology LoadSymbologyChoice();
void StoreSymbologyChoice(Symbology kind);
