#pragma once

// The choices the window keeps from one run to the next, in the user's
// desktop settings (QSettings, under the product's author and name; on
// Linux a file in $XDG_CONFIG_HOME). A choice never made reads as its
// default; one that cannot be stored is kept for this run only.

// "Record resolution in file"; on unless the user turned it off.
bool LoadRecordResolutionChoice();
void StoreRecordResolutionChoice(bool record);
