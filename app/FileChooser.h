#pragma once
#include "app/FileType.h"

#include <QString>

#include <cstddef>
#include <span>
#include <string>

class QWidget;

// The text a file dialog lists for the type, "PNG files (*.png)": the
// toolkit reads the patterns back from the parentheses.
QString FileTypeFilterText(const FileType& type);

// The index of the type with the extension (without the dot), in any case;
// types.size() for another extension or none.
std::size_t FileTypeOfExtension(std::span<const FileType> types, const QString& extension);

// The Save dialog: the types in their order with selectedType selected (the
// first if out of range), the proposed name, a file name or a full path
// (empty: none), a confirmation before an existing file is replaced, and the
// selected type's extension added to a name typed without one. False when
// the user cancels.
bool ChooseSaveFileName(QWidget* owner, std::string& name, std::span<const FileType> types, const char* title,
                        std::size_t selectedType = 0);
