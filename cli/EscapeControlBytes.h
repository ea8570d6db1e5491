#pragma once
#include <string>
#include <string_view>

// The text with every character a terminal obeys or that reorders what is
// shown written out, so that an argument quoted back in a message cannot move
// the cursor, retitle the window, hide the rest of the line or show a name
// backwards: control bytes and DEL as \xHH, the C1 controls and the
// bidirectional marks, overrides and isolates (in UTF-8) as \uHHHH, and bytes
// that are not UTF-8 (an 8-bit terminal may take 0x9B for a control) as \xHH.
// Other UTF-8 stays readable.
std::string EscapeControlBytes(std::string_view text);

// Whether the text holds any character that EscapeControlBytes writes out as
// \xHH for a control byte or as \uHHHH: what no file name a batch writes may
// hold. Bytes that are not UTF-8 do not count (a list in Latin-1 names its
// files so).
bool HoldsControlCharacters(std::string_view text);
