// Every float, through the formatter the dialog writes its fields with and
// back through the parser that reads them.
#include "settings/DecimalText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Callers pass 0 or 2; a little more than that exercises the digit loop
// without turning into a test of how long a string may grow.
constexpr int MaxDecimals = 9;

// What single precision leaves of a value after the formatter's and the
// parser's float steps: a few units in the last place relative to the value
// (three million random floats stayed under four), and the spacing of
// denormals in absolute terms.
constexpr double FloatStepsError = 8.0 * std::numeric_limits<float>::epsilon();
constexpr double DenormalStep = std::numeric_limits<float>::denorm_min();

bool IsExpectedSpecial(float value, const std::string& text)
{
    if (std::isnan(value))
        return text == "nan";
    return text == (value < 0.0f ? "-inf" : "inf");
}

// How far the text may lie from the value: half a unit of its last decimal
// (the rounding), of the mantissa's last decimal in scientific notation.
double AllowedError(float value, const std::string& text, int decimals)
{
    double unit = std::pow(10.0, -decimals);
    if (const auto e = text.find('e'); e != std::string::npos)
        unit *= std::pow(10.0, std::atof(text.c_str() + e + 1));
    return 0.5 * unit + FloatStepsError * std::fabs(static_cast<double>(value)) + DenormalStep;
}

// Near the largest float the parser's float steps may overflow; an infinity
// then stands for the least magnitude that rounds to it, half a unit in the
// last place above the largest float.
double ReadBackMagnitude(float back)
{
    constexpr double Largest = std::numeric_limits<float>::max();
    const double overflow = Largest + 0.5 * (Largest - std::nextafter(std::numeric_limits<float>::max(), 0.0f));
    return std::isinf(back) ? overflow : std::fabs(static_cast<double>(back));
}

[[noreturn]] void Fail(float value, int decimals, bool force, const std::string& text, float back)
{
    std::fprintf(stderr, "FormatDecimal(%.9g, %d, %d) = \"%s\" reads back as %.9g\n", static_cast<double>(value),
                 decimals, force ? 1 : 0, text.c_str(), static_cast<double>(back));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < sizeof(float) + 1)
        return 0;
    float value = 0.0f;
    std::memcpy(&value, data, sizeof value);
    // Negative counts are allowed and mean no decimals.
    const int decimals = static_cast<int>(data[sizeof value] % (MaxDecimals + 3)) - 2;
    const bool force = size > sizeof value + 1 && (data[sizeof value + 1] & 1) != 0;
    const char separator = '.';

    const std::string text = FormatDecimal(value, decimals, force, separator);
    if (!std::isfinite(value)) {
        if (!IsExpectedSpecial(value, text))
            Fail(value, decimals, force, text, 0.0f);
        return 0;
    }
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-' || c == separator || c == 'e'))
            Fail(value, decimals, force, text, 0.0f);
    const float back = ParseDecimal(text.c_str(), 0.0f, 0);
    const double readBack = std::copysign(ReadBackMagnitude(back), static_cast<double>(back));
    const double error = std::fabs(readBack - static_cast<double>(value));
    if (!(error <= AllowedError(value, text, decimals < 0 ? 0 : decimals)))
        Fail(value, decimals, force, text, back);
    return 0;
}
