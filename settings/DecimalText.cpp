#include "settings/DecimalText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The single-precision constants the conversions step with.
constexpr float Ten = 10.0f;
constexpr float Tenth = 0.1f;

} // namespace

float ParseDecimal(const char* text, float fallback, std::size_t lengthLimit)
{
    if (!text)
        return fallback;
    if (lengthLimit == 0)
        lengthLimit = std::strlen(text) + 1;

    float mantissa = 0.0f;
    float exponent = 0.0f;
    float mantissaSign = 1.0f;
    float exponentSign = 1.0f;
    bool inExponent = false;
    bool integerPhase = true;
    float scale = 1.0f;

    // The limit first: a text of exactly lengthLimit bytes may have no NUL.
    for (std::size_t i = 0; i < lengthLimit && text[i] != '\0'; ++i) {
        const char c = text[i];
        float& number = inExponent ? exponent : mantissa;
        if (c == '-') {
            (inExponent ? exponentSign : mantissaSign) = -1.0f;
        } else if (c == '.') {
            if (!inExponent)
                integerPhase = false;
        } else if (c == 'e' || c == 'E') {
            inExponent = true;
            integerPhase = true;
            scale = 1.0f;
        } else if (c >= '0' && c <= '9') {
            if (integerPhase)
                number = number * Ten;
            else
                scale = scale * Tenth;
            const float digit = static_cast<float>(c - '0');
            number = number + digit * scale;
        }
    }
    const double power = std::pow(10.0, static_cast<double>(exponent * exponentSign));
    return static_cast<float>(static_cast<double>(mantissa * mantissaSign) * power);
}

namespace {

float FloorQuotient(float x, float p)
{
    return static_cast<float>(std::floor(static_cast<double>(x) / static_cast<double>(p)));
}

void AppendDigit(std::string& out, float digit)
{
    out += static_cast<char>('0' + static_cast<int>(digit));
}

} // namespace

std::string FormatDecimal(float x, int decimals, bool forceDecimals, char separator)
{
    const int n = decimals < 0 ? 0 : decimals;
    std::string out;
    if (x == 0.0f) {
        out = "0";
        if (forceDecimals && n > 0) {
            out += separator;
            out.append(static_cast<std::size_t>(n), '0');
        }
        return out;
    }
    if (x < 0.0f) {
        out += '-';
        x = -x;
    }
    if (std::isinf(x))
        return out + "inf";
    if (std::isnan(x))
        return "nan";

    int e = static_cast<int>(std::floor(std::log10(static_cast<double>(x))));
    const bool scientific = e >= 6 || (n > 0 && e <= -n);
    const double exactPower = std::pow(10.0, e);
    const auto power = static_cast<float>(exactPower);
    float p = 1.0f;
    if (scientific) {
        // Below the normal range the float power keeps only a few bits (for
        // 1e-45 it is 1.4e-45), which would bend the mantissa; there the
        // division is done in double. Elsewhere it stays single precision so
        // that every text reads as it always has.
        if (std::isnormal(power))
            x = x / power;
        else
            x = static_cast<float>(static_cast<double>(x) / exactPower);
    } else {
        p = power;
    }

    const auto r = static_cast<float>(std::pow(10.0, -n));
    x = x + r * 0.5f;

    if (x >= Ten * p) {
        if (scientific)
            x = x / Ten;
        else
            p = p * Ten;
        ++e;
    }

    if (p < 1.0f)
        out += '0';
    while (p >= 1.0f) {
        const float d = FloorQuotient(x, p);
        x = x - d * p;
        p = p * Tenth;
        AppendDigit(out, d);
    }

    if (n > 0) {
        p = Tenth;
        if (scientific || forceDecimals || x >= r) {
            out += separator;
            for (int i = 0; i < n; ++i) {
                if (!scientific && !forceDecimals && x < r)
                    break;
                const float d = FloorQuotient(x, p);
                x = x - d * p;
                p = p * Tenth;
                AppendDigit(out, d);
            }
        }
    }

    if (scientific) {
        out += 'e';
        if (e < 0)
            out += '-';
        out += std::to_string(e < 0 ? -e : e);
    }
    return out;
}

std::string FormatFixedDecimals(double value, int decimals)
{
    // Room for the largest double in fixed notation and its decimals.
    std::array<char, 400> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    return std::string(text.data(), result.ptr);
}
