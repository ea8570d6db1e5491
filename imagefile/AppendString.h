#pragma once
#include <cstddef>

// Appends fragment to the heap text *text (grown with realloc) at position
// length, and returns how many characters were appended. A negative length
// means "the length of the current text". Nothing changes, and the result is
// 0, when text or fragment is null, the fragment is empty, or the memory
// cannot be had; the old text then stays as it was.
std::ptrdiff_t AppendString(char** text, std::ptrdiff_t length, const char* fragment);
