#pragma once
#include <string>
#include <string_view>

// The text with every control byte and DEL written as \xHH, so that an
// argument quoted back in a message cannot move the cursor, retitle the
// window or hide the rest of the line. Other bytes, UTF-8 among them, stay.
std::string EscapeControlBytes(std::string_view text);
