#pragma once
#include <string>
#include <string_view>

// The program keeps text in UTF-8; Windows' wide calls take UTF-16. Text
// that is not valid in one becomes U+FFFD in the other, as the system's
// own conversions do.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
