#pragma once
#include "app/FileType.h"

#include <QString>

#include <span>
#include <string>

class QWidget;

// The text a file dialog lists for the type, "PNG files (*.png)": the
// toolkit reads the patterns back from the parentheses.
QString FileTypeFilterText(const FileType& type);

// The Save dialog: the types in their order with the first selected, the
// proposed name (empty: none), a confirmation before an existing file is
// replaced, and the selected type's extension added to a name typed without
// one. False when the user cancels.
bool ChooseSaveFileName(QWidget* owner, std::string& name, std::span<const FileType> types, const char* title);
