#pragma once
#include <cstdint>
#include <limits>

// The largest width and height, in pixels, that each format can hold. The
// writers refuse anything larger, and the command line checks a symbol's
// size against them before spending time and memory on rendering it.
inline constexpr std::int32_t MaxTgaSide = 65535;   // the header's 16-bit fields
inline constexpr std::int32_t MaxJpegSide = 65500;  // libjpeg's JPEG_MAX_DIMENSION
inline constexpr std::int32_t MaxPngSide = std::numeric_limits<std::int32_t>::max();   // 2^31 - 1
