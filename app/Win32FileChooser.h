#pragma once
#include "app/FileType.h"

#include <windows.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The index of the type with the extension (without the dot), in any case;
// types.size() for another extension or none.
std::size_t FindFileTypeOfExtension(std::span<const FileType> types, std::string_view extension);

// The extension of a path's file name without the dot; empty for none.
std::string_view PathExtension(std::string_view path);

// The folder of a path, without the separator after it.
std::string_view PathFolder(std::string_view path);

// The system's Save dialog: the types in their order with selectedType
// selected (the first if out of range), the proposed name (a bare file
// name, or empty for none) in folder (the working folder when empty), a
// confirmation before an existing file is replaced, and the selected
// type's extension added to a name typed without one. name is UTF-8 both
// ways and holds the full path chosen after a true result. False when the
// user cancels.
bool ChooseSaveFileName(HWND owner, std::string& name, std::span<const FileType> types, const char* title,
                        const std::string& folder, std::size_t selectedType);
