#pragma once
#include <cstdint>

// The resolution an image was rendered at, as the formats that can carry it
// state it. A file records one only when asked to: a resolution of 0, or
// anything else that is not a positive finite number, records none.
bool RecordsResolution(double dpi);

// Pixels per metre, as PNG's pHYs chunk and the bitmap header hold them:
// round(dpi / 0.0254), kept within 1 to 2^31 - 1 (both fields are signed or
// limited to 31 bits). Only for a resolution that RecordsResolution accepts.
std::uint32_t PixelsPerMetre(double dpi);

// Dots per inch, as JFIF's 16-bit density fields hold them: rounded, kept
// within 1 to 65535. Only for a resolution that RecordsResolution accepts.
std::uint16_t JfifDotsPerInch(double dpi);
