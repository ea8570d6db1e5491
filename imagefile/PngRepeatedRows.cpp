#include "imagefile/PngRepeatedRows.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::size_t MinMatch = 3;
constexpr std::size_t MaxMatch = 258;
constexpr std::size_t EndOfBlock = 256;
constexpr std::size_t FirstLengthSymbol = 257;
constexpr std::size_t LongestCopySymbol = 285;
constexpr std::size_t LengthCodeSymbols = 19;
constexpr std::size_t MaxCodeBits = 15;
// Symbols of the code of lengths that stand for runs of zero lengths: 3 to 10
// of them after three extra bits, 11 to 138 after seven.
constexpr std::size_t FewZeroLengths = 17;
constexpr std::size_t ManyZeroLengths = 18;
constexpr std::size_t MinFewZeroLengths = 3;
constexpr std::size_t MinManyZeroLengths = 11;
constexpr std::size_t MaxManyZeroLengths = 138;
constexpr std::uint32_t DynamicHuffmanBlock = 2;   // BTYPE, after the bit that marks the last block
constexpr std::array<std::uint16_t, 29> MatchLengths = {3,  4,  5,  6,  7,  8,  9,  10,  11,  13,  15,  17,  19,  23, 27,
                                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> MatchLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The order in which a block's header gives the lengths of the code of
// lengths, as far as the last one used here (that of length 1).
constexpr std::array<std::uint8_t, 18> LengthCodeOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
// An empty stored block ends on a byte, as zlib's own flushes do, so that
// zlib's next block can follow.
constexpr std::uint8_t StoredBlockLengths[] = {0x00, 0x00, 0xFF, 0xFF};

void PutSymbol(BitPacker& packer, const std::uint32_t* codes, const std::uint8_t* lengths, std::size_t symbol)
{
    PutBits(packer, codes[symbol], lengths[symbol]);
}

} // namespace

void PutBits(BitPacker& packer, std::uint32_t value, unsigned count)
{
    packer.Bits |= std::uint64_t{value} << packer.Count;
    packer.Count += count;
    for (; packer.Count >= 8; packer.Count -= 8) {
        packer.Bytes.push_back(static_cast<std::uint8_t>(packer.Bits));
        packer.Bits >>= 8;
    }
}

namespace {

// The canonical Huffman codes of the lengths, ready to send: Huffman codes go
// from their most significant bit, the reverse of every other field.
template <std::size_t Symbols>
std::array<std::uint32_t, Symbols> MakeCanonicalCodes(const std::array<std::uint8_t, Symbols>& lengths)
{
    std::array<std::uint32_t, MaxCodeBits + 1> counts{};
    for (const std::uint8_t length : lengths)
        ++counts[length];
    counts[0] = 0;
    std::array<std::uint32_t, MaxCodeBits + 1> next{};
    for (std::size_t bits = 1, code = 0; bits <= MaxCodeBits; ++bits) {
        code = (code + counts[bits - 1]) << 1;
        next[bits] = static_cast<std::uint32_t>(code);
    }
    std::array<std::uint32_t, Symbols> codes{};
    for (std::size_t symbol = 0; symbol < Symbols; ++symbol) {
        const unsigned length = lengths[symbol];
        if (length == 0)
            continue;
        const std::uint32_t code = next[length]++;
        for (unsigned bit = 0; bit < length; ++bit)
            codes[symbol] |= ((code >> bit) & 1u) << (length - 1 - bit);
    }
    return codes;
}

// The length code of a copy of MinMatch to MaxMatch bytes.
std::size_t MatchLengthCode(std::size_t length)
{
    return static_cast<std::size_t>(std::upper_bound(MatchLengths.begin(), MatchLengths.end(), length) -
                                    MatchLengths.begin() - 1);
}

} // namespace

// The code of a run's block, from the row width alone: short codes for the few
// symbols a repeated row needs (the filter byte, a zero, copies of the byte
// before), sent in the block's header. The fixed code takes 13 bits for each
// copy, far more than zlib's own blocks spend on the same rows.
RunBlockCode MakeRunBlockCode(std::size_t rowBytes)
{
    RunBlockCode code;
    const std::size_t rest = (rowBytes - 1) % MaxMatch;
    code.RestSymbol = rest >= MinMatch ? FirstLengthSymbol + MatchLengthCode(rest) : 0;
    std::array<std::uint8_t, LiteralLengthSymbols> lengths{};
    lengths[LongestCopySymbol] = 1;
    lengths[0] = 2;
    lengths[PngUpFilter] = 3;
    lengths[EndOfBlock] = code.RestSymbol != 0 ? 4 : 3;
    if (code.RestSymbol != 0)
        lengths[code.RestSymbol] = 4;
    code.Lengths = lengths;
    code.Codes = MakeCanonicalCodes(lengths);

    // The header: the block's type, the number of each kind of length, the
    // code of the lengths (eight symbols of three bits), then the lengths of
    // the literal and length codes and of the one distance code.
    BitPacker packer{code.Header};
    PutBits(packer, DynamicHuffmanBlock << 1, 3);
    PutBits(packer, static_cast<std::uint32_t>(LiteralLengthSymbols - FirstLengthSymbol), 5);
    PutBits(packer, 0, 5);
    PutBits(packer, static_cast<std::uint32_t>(LengthCodeOrder.size() - 4), 4);
    std::array<std::uint8_t, LengthCodeSymbols> lengthCodeLengths{};
    // The lengths used here, 0 to 4, one more to make the code complete, and
    // the runs of zeros.
    for (const std::size_t symbol : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4},
                                     std::size_t{5}, FewZeroLengths, ManyZeroLengths})
        lengthCodeLengths[symbol] = 3;
    for (const std::uint8_t symbol : LengthCodeOrder)
        PutBits(packer, lengthCodeLengths[symbol], 3);
    const auto lengthCodes = MakeCanonicalCodes(lengthCodeLengths);
    std::vector<std::uint8_t> all(lengths.begin(), lengths.end());
    all.push_back(1);   // the distance code of one byte back
    for (std::size_t i = 0; i < all.size();) {
        std::size_t zeros = 0;
        while (i + zeros < all.size() && all[i + zeros] == 0)
            ++zeros;
        if (zeros == 0) {
            PutSymbol(packer, lengthCodes.data(), lengthCodeLengths.data(), all[i++]);
            continue;
        }
        i += zeros;
        for (; zeros >= MinManyZeroLengths; zeros -= std::min(zeros, MaxManyZeroLengths)) {
            PutSymbol(packer, lengthCodes.data(), lengthCodeLengths.data(), ManyZeroLengths);
            PutBits(packer, static_cast<std::uint32_t>(std::min(zeros, MaxManyZeroLengths) - MinManyZeroLengths), 7);
        }
        if (zeros >= MinFewZeroLengths) {
            PutSymbol(packer, lengthCodes.data(), lengthCodeLengths.data(), FewZeroLengths);
            PutBits(packer, static_cast<std::uint32_t>(zeros - MinFewZeroLengths), 3);
            zeros = 0;
        }
        for (; zeros > 0; --zeros)
            PutSymbol(packer, lengthCodes.data(), lengthCodeLengths.data(), 0);
    }
    code.HeaderBits = packer.Count;
    code.HeaderLastBits = static_cast<std::uint32_t>(packer.Bits);
    return code;
}

// A repeated row: its filter byte, a zero, and the other zeros as copies of
// the byte before.
void PutRepeatedRow(BitPacker& packer, const RunBlockCode& code, std::size_t rowBytes)
{
    const std::uint32_t* codes = code.Codes.data();
    const std::uint8_t* lengths = code.Lengths.data();
    PutSymbol(packer, codes, lengths, PngUpFilter);
    PutSymbol(packer, codes, lengths, 0);
    std::size_t zeros = rowBytes - 1;
    for (; zeros >= MaxMatch; zeros -= MaxMatch) {
        // The distance code, one bit of 0, follows.
        PutBits(packer, codes[LongestCopySymbol], lengths[LongestCopySymbol] + 1u);
    }
    if (zeros >= MinMatch) {
        PutSymbol(packer, codes, lengths, code.RestSymbol);
        const std::size_t lengthCode = code.RestSymbol - FirstLengthSymbol;
        PutBits(packer, static_cast<std::uint32_t>(zeros - MatchLengths[lengthCode]), MatchLengthExtraBits[lengthCode]);
        PutBits(packer, 0, 1);
        zeros = 0;
    }
    // A copy is three long at least: one or two zeros left over go as they are.
    for (; zeros > 0; --zeros)
        PutSymbol(packer, codes, lengths, 0);
}

void FinishRunBlock(BitPacker& packer, const RunBlockCode& code)
{
    PutSymbol(packer, code.Codes.data(), code.Lengths.data(), EndOfBlock);
    PutBits(packer, 0, 3);
    if (packer.Count > 0)
        PutBits(packer, 0, 8 - packer.Count);
    packer.Bytes.insert(packer.Bytes.end(), std::begin(StoredBlockLengths), std::end(StoredBlockLengths));
}
