#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Deflate blocks of our own making for runs of rows equal to the row above.
// Under the Up filter such a row is its filter byte and zeros, known before
// a byte of it is read; zlib would still search every byte of the run for
// matches, and a batch of barcodes, whose bars are one row copied hundreds
// of times, spends its time there. A block built for that shape is a few
// bits a row to write and nothing to search. zlib keeps every other row,
// and runs too short to repay the full flush a block of ours needs.

// The PNG filter that subtracts the row above.
inline constexpr std::uint8_t PngUpFilter = 2;

inline constexpr std::size_t LiteralLengthSymbols = 286;

// The Huffman code of the block that a run of repeated rows becomes, and the
// block's header, whose last bits are not yet a whole byte.
struct RunBlockCode {
    std::array<std::uint8_t, LiteralLengthSymbols> Lengths{};
    std::array<std::uint32_t, LiteralLengthSymbols> Codes{};
    std::size_t RestSymbol = 0;            // the copy after the longest ones in a row; 0 for none
    std::vector<std::uint8_t> Header;
    std::uint32_t HeaderLastBits = 0;
    unsigned HeaderBits = 0;
};

// Deflate bits go into bytes from the least significant bit up.
struct BitPacker {
    std::vector<std::uint8_t>& Bytes;
    std::uint64_t Bits = 0;
    unsigned Count = 0;
};

void PutBits(BitPacker& packer, std::uint32_t value, unsigned count);

// The code of a run's block, from the width of a row alone (without its
// filter byte).
RunBlockCode MakeRunBlockCode(std::size_t rowBytes);

// Appends one repeated row of rowBytes to the block.
void PutRepeatedRow(BitPacker& packer, const RunBlockCode& code, std::size_t rowBytes);

// Ends the block, pads it to a whole byte and adds an empty stored block, so
// that the stream is at a byte boundary where zlib can go on.
void FinishRunBlock(BitPacker& packer, const RunBlockCode& code);
