#pragma once
#include <string>
#include <string_view>

// The program keeps every text in UTF-8; the window system's wide calls
// take UTF-16. These convert at that edge. Invalid sequences become U+FFFD
// rather than ending the text early.
std::wstring WidenUtf8(std::string_view text);
std::string NarrowToUtf8(std::wstring_view text);
