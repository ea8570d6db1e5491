#pragma once
#include <array>
#include <cstdint>

// The digits printed under the bars (twelve data digits and the check digit)
// and the 95 modules of the bar pattern, module 0 leftmost; true is dark.
struct Ean13Symbol {
    std::array<char, 13> Digits;
    std::array<bool, 95> Modules;
};

// Seven modules per digit in the low seven bits, bit 6 leftmost, set = dark:
// number sets A (L), B (G) and C (R) of the whole family (GS1 standard 5.2,
// the EAN/UPC symbol character encodation; ISO/IEC
// 15420, the same table).
inline constexpr std::array<std::uint32_t, 10> PatternL = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};
inline constexpr std::array<std::uint32_t, 10> PatternG = {0x27, 0x33, 0x1B, 0x21, 0x1D, 0x39, 0x05, 0x11, 0x09, 0x17};
inline constexpr std::array<std::uint32_t, 10> PatternR = {0x72, 0x66, 0x6C, 0x42, 0x5C, 0x4E, 0x50, 0x44, 0x48, 0x74};

// Parity of the six left-half digits by first digit: bit 5 belongs to the
// first of them; a set bit selects PatternG, a clear bit PatternL (GS1
// standard 5.2, the number sets of the EAN-13 left half by
// its leading digit).
inline constexpr std::array<std::uint32_t, 10> ParityTable = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};

// The dark modules of the start, centre and end guards.
inline constexpr std::array<std::int32_t, 6> GuardBarModules = {0, 2, 46, 48, 92, 94};

int ComputeEan13CheckDigit(const std::array<int, 12>& digits);

// Encodes the first 12 characters of a NUL-terminated value; what follows
// them is not read. Fails when the value has fewer than 12 characters or one
// of them is not a digit 0 to 9: a symbol of digits nobody typed would scan
// as another number. CheckValueText (barcode/ValueRules.h) says what is
// wrong with typed text.
bool EncodeEan13(const char* value, Ean13Symbol* symbol);
