#pragma once
#include "barcode/SymbolPlan.h"

#include <QString>

// The choices the window keeps from one run to the next, in the user's
// desktop settings (QSettings, under the product's author and name; on
// Linux a file in $XDG_CONFIG_HOME). A choice never made reads as its
// default; one that cannot be stored is kept for this run only.

// "Record resolution in file"; on unless the user turned it off.
bool LoadRecordResolutionChoice();
void StoreRecordResolutionChoice(bool record);

// Where Save put the last file: its folder and its type's extension without
// the dot ("svg"); each empty until the user has saved a file.
struct SaveLocation {
    QString Folder;
    QString Extension;
};
SaveLocation LoadSaveLocation();
void StoreSaveLocation(const SaveLocation& location);

// The symbology the user chose last; EAN-13 until one is chosen, and for a
// name this version does not know. Stored by its command-line name.
Symbology LoadSymbologyChoice();
void StoreSymbologyChoice(Symbology kind);
