#pragma once
#include <string>
#include <vector>

// One type of file a file chooser offers.
struct FileType {
    std::string Name;                    // "PNG files"
    std::vector<std::string> Patterns;   // "*.png"
    std::string DefaultExtension;        // without the dot; given to a name typed without one

    bool operator==(const FileType&) const = default;
};
