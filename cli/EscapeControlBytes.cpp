#include "cli/EscapeControlBytes.h"

namespace {

constexpr unsigned char FirstPrintable = 0x20;
constexpr unsigned char Delete = 0x7F;
constexpr char HexDigits[] = "0123456789abcdef";

} // namespace

std::string EscapeControlBytes(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < FirstPrintable || byte == Delete) {
            shown += "\\x";
            shown += HexDigits[byte >> 4];
            shown += HexDigits[byte & 0x0F];
        } else {
            shown += c;
        }
    }
    return shown;
}
