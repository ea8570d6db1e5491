#pragma once
#include <cstddef>
#include <string>
#include <vector>

inline constexpr std::size_t PngSignatureBytes = 8;

// A PNG file's chunks, but the one that holds the creation time (its text
// and its checksum change with the moment of writing).
inline std::vector<std::string> ChunksButTheTime(const std::string& png)
{
    std::vector<std::string> chunks;
    for (std::size_t at = PngSignatureBytes; at + 8 <= png.size();) {
        const auto length = static_cast<std::size_t>(static_cast<unsigned char>(png[at]) << 24 |
                                                     static_cast<unsigned char>(png[at + 1]) << 16 |
                                                     static_cast<unsigned char>(png[at + 2]) << 8 |
                                                     static_cast<unsigned char>(png[at + 3]));
        std::string chunk = png.substr(at, length + 12);
        if (chunk.compare(4, 17, "tEXtCreation Time") != 0)
            chunks.push_back(std::move(chunk));
        at += length + 12;
    }
    return chunks;
}
