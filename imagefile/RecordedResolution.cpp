#include "imagefile/RecordedResolution.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double MetresPerInch = 0.0254;
constexpr double MaxPixelsPerMetre = 2147483647.0;   // 2^31 - 1
constexpr double MaxJfifDensity = 65535.0;

// Clamped before the conversion, which is undefined for a value that does
// not fit.
double RoundWithin(double value, double maximum)
{
    return std::clamp(std::round(value), 1.0, maximum);
}

} // namespace

bool RecordsResolution(double dpi)
{
    return std::isfinite(dpi) && dpi > 0.0;
}

std::uint32_t PixelsPerMetre(double dpi)
{
    return static_cast<std::uint32_t>(RoundWithin(dpi / MetresPerInch, MaxPixelsPerMetre));
}

std::uint16_t JfifDotsPerInch(double dpi)
{
    return static_cast<std::uint16_t>(RoundWithin(dpi, MaxJfifDensity));
}
