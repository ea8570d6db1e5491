#include "cli/EscapeControlBytes.h"

#include <cstdint>

namespace {

constexpr unsigned char FirstPrintable = 0x20;
constexpr unsigned char Delete = 0x7F;
constexpr char LowerHexDigits[] = "0123456789abcdef";
constexpr char UpperHexDigits[] = "0123456789ABCDEF";

constexpr char32_t FirstC1Control = 0x80;
constexpr char32_t LastC1Control = 0x9F;
constexpr char32_t ArabicLetterMark = 0x061C;
constexpr char32_t LeftToRightMark = 0x200E;
constexpr char32_t RightToLeftMark = 0x200F;
constexpr char32_t FirstEmbeddingOrOverride = 0x202A;   // to U+202E, the right-to-left override
constexpr char32_t LastEmbeddingOrOverride = 0x202E;
constexpr char32_t FirstIsolate = 0x2066;               // to U+2069, the pop of an isolate
constexpr char32_t LastIsolate = 0x2069;

struct Utf8Character {
    char32_t Code = 0;
    std::size_t Length = 0;   // 0 when the bytes at hand are not UTF-8
};

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The UTF-8 character at the start of text, its shortest form only, no
// surrogate and nothing above U+10FFFF.
Utf8Character DecodeUtf8(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return {};
    }
    if (text.size() < length)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsContinuation(byte))
            return {};
        code = code << 6 | (byte & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return {code, length};
}

bool IsHiddenCharacter(char32_t code)
{
    return (code >= FirstC1Control && code <= LastC1Control) || code == ArabicLetterMark ||
        code == LeftToRightMark || code == RightToLeftMark ||
        (code >= FirstEmbeddingOrOverride && code <= LastEmbeddingOrOverride) ||
        (code >= FirstIsolate && code <= LastIsolate);
}

bool IsControlByte(unsigned char byte)
{
    return byte < FirstPrintable || byte == Delete;
}

void AppendByteEscape(unsigned char byte, std::string* shown)
{
    *shown += "\\x";
    *shown += LowerHexDigits[byte >> 4];
    *shown += LowerHexDigits[byte & 0x0F];
}

void AppendCodeEscape(char32_t code, std::string* shown)
{
    *shown += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        *shown += UpperHexDigits[(code >> shift) & 0x0F];
}

} // namespace

std::string EscapeControlBytes(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if (IsControlByte(byte))
                AppendByteEscape(byte, &shown);
            else
                shown += text[at];
            ++at;
            continue;
        }
        const Utf8Character character = DecodeUtf8(text.substr(at));
        if (character.Length == 0) {
            AppendByteEscape(byte, &shown);
            ++at;
            continue;
        }
        if (IsHiddenCharacter(character.Code))
            AppendCodeEscape(character.Code, &shown);
        else
            shown.append(text, at, character.Length);
        at += character.Length;
    }
    return shown;
}

bool HoldsControlCharacters(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if (IsControlByte(byte))
                return true;
            ++at;
            continue;
        }
        const Utf8Character character = DecodeUtf8(text.substr(at));
        if (character.Length != 0 && IsHiddenCharacter(character.Code))
            return true;
        at += character.Length != 0 ? character.Length : 1;
    }
    return false;
}
