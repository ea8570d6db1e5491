#pragma once
#include <string>
#include <vector>

class QWidget;

// One file type of a filter text: "Name|*.ext|", as SaveFileFilter lists them.
struct FileType {
    std::string Name;
    std::string Pattern;
};

// The pairs of a filter text, up to the empty pair that ends it.
std::vector<FileType> ParseFileFilter(const char* filter);

// The Save dialog: the filter's types in their order with the first
// selected, the proposed name (empty: none), a confirmation before an
// existing file is replaced, and the selected type's extension added to a
// name typed without one. False when the user cancels.
bool ChooseSaveFileName(QWidget* owner, std::string& name, const char* filter, const char* title);
