#include "imagefile/VectorText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;
constexpr char32_t MaxCodePoint = 0x10FFFF;
constexpr char HexDigits[] = "0123456789ABCDEF";
constexpr int MaxFastDecimals = 9;
constexpr double MaxFastScaled = 1.0e15;   // well within an int64 and a double's whole numbers

// The length of the sequence a lead byte starts and the bits it carries;
// 0 for a byte that starts none.
int SequenceLength(unsigned char lead, char32_t* bits)
{
    if (lead < 0x80) {
        *bits = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        *bits = lead & 0x1Fu;
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        *bits = lead & 0x0Fu;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        *bits = lead & 0x07u;
        return 4;
    }
    return 0;
}

bool IsOverlong(char32_t codePoint, int length)
{
    return (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
}

bool IsSurrogate(char32_t codePoint)
{
    return codePoint >= 0xD800 && codePoint <= 0xDFFF;
}

void AppendHex16(std::string* out, unsigned value)
{
    for (int shift = 12; shift >= 0; shift -= 4)
        out->push_back(HexDigits[(value >> shift) & 0xFu]);
}

} // namespace

void AppendNumber(std::string* out, double value, int decimals)
{
    // A page holds a few thousand numbers: scaled whole numbers print with
    // integer arithmetic, without to_chars's exact decimal rounding, and
    // differ from it only on exact halves, where either neighbour is as good.
    const double scale = std::pow(10.0, decimals);
    const double scaled = std::round(value * scale);
    if (decimals >= 0 && decimals <= MaxFastDecimals && std::fabs(scaled) < MaxFastScaled) {
        auto units = static_cast<std::int64_t>(scaled);
        if (units < 0) {
            out->push_back('-');
            units = -units;
        }
        const auto divisor = static_cast<std::int64_t>(scale);
        char text[32];
        auto end = std::to_chars(text, text + sizeof text, units / divisor).ptr;
        std::int64_t fraction = units % divisor;
        if (fraction != 0) {
            int places = decimals;
            while (fraction % 10 == 0) {
                fraction /= 10;
                --places;
            }
            *end++ = '.';
            char* digits = end + places;
            for (char* at = digits; at != end;) {
                *--at = static_cast<char>('0' + fraction % 10);
                fraction /= 10;
            }
            end = digits;
        }
        out->append(text, static_cast<std::size_t>(end - text));
        return;
    }
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string_view number(text, static_cast<std::size_t>(result.ptr - text));
    if (number.find('.') != std::string_view::npos) {
        while (number.back() == '0')
            number.remove_suffix(1);
        if (number.back() == '.')
            number.remove_suffix(1);
    }
    if (number == "-0")
        number = "0";
    out->append(number);
}

bool PrintsAsZero(double value, int decimals)
{
    std::string text;
    AppendNumber(&text, value, decimals);
    return text == "0";
}

std::u32string DecodeUtf8(const char* text)
{
    std::u32string codePoints;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes) {
        char32_t codePoint = 0;
        const int length = SequenceLength(*bytes, &codePoint);
        int taken = 1;
        bool valid = length > 0;
        for (; valid && taken < length; ++taken) {
            if ((bytes[taken] & 0xC0u) != 0x80u) {
                valid = false;
                break;
            }
            codePoint = (codePoint << 6) | (bytes[taken] & 0x3Fu);
        }
        if (valid && (IsOverlong(codePoint, length) || IsSurrogate(codePoint) || codePoint > MaxCodePoint))
            valid = false;
        codePoints.push_back(valid ? codePoint : ReplacementCharacter);
        // A broken sequence gives up only its lead byte and the continuation
        // bytes read so far; the byte that broke it starts the next one.
        bytes += valid ? length : (taken > 1 ? taken : 1);
    }
    return codePoints;
}

std::string EscapeXmlText(const char* text)
{
    std::string out;
    for (char32_t c : DecodeUtf8(text)) {
        switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7F || c == 0xFFFE || c == 0xFFFF)
            c = ' ';
        // Back to UTF-8.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string FormatPdfTextString(const char* text)
{
    const std::u32string codePoints = DecodeUtf8(text);
    bool ascii = true;
    for (char32_t c : codePoints)
        ascii = ascii && c < 0x80;
    std::string out;
    if (ascii) {
        out.push_back('(');
        for (char32_t c : codePoints) {
            if (c == '\\' || c == '(' || c == ')') {
                out.push_back('\\');
                out.push_back(static_cast<char>(c));
            } else if (c < 0x20 || c == 0x7F) {
                // Octal, so that a reader's end-of-line rules cannot change it.
                out.push_back('\\');
                out.push_back(static_cast<char>('0' + ((c >> 6) & 7)));
                out.push_back(static_cast<char>('0' + ((c >> 3) & 7)));
                out.push_back(static_cast<char>('0' + (c & 7)));
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
        out.push_back(')');
        return out;
    }
    // PDFDocEncoding lacks most of Unicode; UTF-16BE with its byte order
    // mark is the one encoding every reader takes for the rest.
    out = "<FEFF";
    for (char32_t c : codePoints) {
        if (c >= 0x10000) {
            const char32_t v = c - 0x10000;
            AppendHex16(&out, 0xD800u + static_cast<unsigned>(v >> 10));
            AppendHex16(&out, 0xDC00u + static_cast<unsigned>(v & 0x3FF));
        } else {
            AppendHex16(&out, static_cast<unsigned>(c));
        }
    }
    out.push_back('>');
    return out;
}

std::string FormatCommentText(const char* text)
{
    std::string out;
    for (const char* c = text; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        out.push_back(byte < 0x20 || byte == 0x7F ? ' ' : *c);
    }
    return out;
}

std::string FormatDrawingTitle(const SymbolDrawing& drawing)
{
    return "EAN-13 " + drawing.Digits;
}
