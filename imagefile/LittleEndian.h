#pragma once
#include <cstdint>

// The PC-born formats (Targa, the Windows bitmap) store their numbers least
// significant byte first, whatever the machine's own order.

// Stores the low 16 bits of value.
inline void PutLittleEndian16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

inline void PutLittleEndian32(std::uint8_t* at, std::uint32_t value)
{
    PutLittleEndian16(at, value & 0xFFFF);
    PutLittleEndian16(at + 2, value >> 16);
}
