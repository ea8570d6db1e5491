#include "imagefile/AppendString.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

std::ptrdiff_t AppendString(char** text, std::ptrdiff_t length, const char* fragment)
{
    if (!text || !fragment || !*fragment)
        return 0;
    if (length < 0)
        length = *text ? static_cast<std::ptrdiff_t>(std::strlen(*text)) : 0;
    const std::size_t fragmentLength = std::strlen(fragment);
    const std::size_t start = static_cast<std::size_t>(length);
    if (fragmentLength > SIZE_MAX - 1 - start)
        return 0;
    auto* grown = static_cast<char*>(std::realloc(*text, start + fragmentLength + 1));
    if (!grown)
        return 0;
    std::memcpy(grown + start, fragment, fragmentLength + 1);
    *text = grown;
    return static_cast<std::ptrdiff_t>(fragmentLength);
}
