/*
 * Checks the byte layout of a clipboard bitmap block and of the bitmap file built from it.
 * Patterned images go in, and the helpers read little-endian fields and row slices out of the
 * result to compare with the source bytes. The expected block is a 40-byte header, the padded rows
 * from bottom to top, then four zero bytes.
 */
#include "imagefile/ClipboardBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// An image over our own buffer whose every byte tells its row, column and
// channel, padding included, so a misplaced or reordered byte shows.
struct PatternImage {
    std::vector<std::uint8_t> Bytes;
    BarcodeImage Image{};

    PatternImage(std::int32_t width, std::int32_t height)
    {
        const auto stride = ImageStride(width);
        Bytes.resize(static_cast<std::size_t>(stride * height));
        // High digit is the row plus one, low digit the byte's place in the row: with stride 12,
        // byte 13 is 0x21. Values stay distinct while the stride is at most 16 and there are at
        // most 15 rows.
        for (std::size_t i = 0; i < Bytes.size(); ++i)
            Bytes[i] = static_cast<std::uint8_t>(0x10 * (i / stride + 1) + i % stride);
        // Points into Bytes, so the image is usable only while this object lives and Bytes keeps
        // its buffer.
        Image.Pixels = Bytes.data();
        Image.Width = width;
        Image.Height = height;
    }
};

std::uint32_t ReadUint32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    // The top byte is widened first because it would otherwise promote to int, where a value of
    // 0x80 or more shifted by 24 does not fit.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

std::uint16_t ReadUint16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t count)
{
    return {bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + count)};
}

TEST(ClipboardBlock, FourByTwoImageGivesHeaderBottomRowTopRowAndFourZeros)
{
    const PatternImage pattern(4, 2);
    const auto block = MakeClipboardBlock(pattern.Image);
    // 40 header bytes, two rows of 12 and 4 zeros.
    ASSERT_EQ(block.size(), 68u);

    EXPECT_EQ(ReadUint32(block, 0), 40u);   // biSize
    EXPECT_EQ(ReadUint32(block, 4), 4u);    // biWidth
    EXPECT_EQ(ReadUint32(block, 8), 2u);    // biHeight, positive: bottom-up
    EXPECT_EQ(ReadUint16(block, 12), 1u);   // biPlanes
    EXPECT_EQ(ReadUint16(block, 14), 24u);  // biBitCount
    for (std::size_t field = 16; field < 40; field += 4)
        EXPECT_EQ(ReadUint32(block, field), 0u) << "header offset " << field;

    EXPECT_EQ(Slice(block, 40, 12), Slice(pattern.Bytes, 12, 12)) << "bottom row first";
    EXPECT_EQ(Slice(block, 52, 12), Slice(pattern.Bytes, 0, 12));
    EXPECT_EQ(Slice(block, 64, 4), std::vector<std::uint8_t>(4, 0));
}

// The resolution, when it is to be stated, as pixels per metre across and
// down; every other header field and the rows as without it.
TEST(ClipboardBlock, StatesARecordedResolutionInPixelsPerMetre)
{
    const PatternImage pattern(4, 2);
    const auto plain = MakeClipboardBlock(pattern.Image);
    const struct {
        double Dpi;
        std::uint32_t PixelsPerMetre;
    } cases[] = {{0, 0}, {72, 2835}, {300, 11811}, {2400, 94488}};
    for (const auto& c : cases) {
        const auto block = MakeClipboardBlock(pattern.Image, c.Dpi);
        ASSERT_EQ(block.size(), plain.size()) << c.Dpi;
        EXPECT_EQ(ReadUint32(block, 24), c.PixelsPerMetre) << c.Dpi;
        EXPECT_EQ(ReadUint32(block, 28), c.PixelsPerMetre) << c.Dpi;
        // With both resolution fields cleared, comparing whole blocks shows that nothing else
        // changed.
        auto unstated = block;
        std::fill(unstated.begin() + 24, unstated.begin() + 32, std::uint8_t{0});
        EXPECT_EQ(unstated, plain) << c.Dpi;
    }
}

TEST(ClipboardBlock, RowsKeepTheirPaddingWhenWidthTimesThreeIsNoMultipleOfFour)
{
    const PatternImage pattern(5, 3);
    ASSERT_EQ(ImageStride(5), 16);
    const auto block = MakeClipboardBlock(pattern.Image);
    // Five pixels take 15 bytes, padded to 16; three such rows end at offset 88, where the zeros
    // begin.
    ASSERT_EQ(block.size(), 44u + 3 * 16);
    EXPECT_EQ(ReadUint32(block, 4), 5u);
    EXPECT_EQ(ReadUint32(block, 8), 3u);
    for (std::size_t r = 0; r < 3; ++r)
        EXPECT_EQ(Slice(block, 40 + r * 16, 16), Slice(pattern.Bytes, (2 - r) * 16, 16)) << "block row " << r;
    EXPECT_EQ(Slice(block, 88, 4), std::vector<std::uint8_t>(4, 0));
}

TEST(ClipboardBlock, ImageWithoutPixelsGivesNothing)
{
    std::uint8_t byte = 0;
    // The last two have a valid pointer, so a zero width or height alone must give an empty block.
    const BarcodeImage cases[] = {
        BarcodeImage{},
        BarcodeImage{nullptr, nullptr, nullptr, 4, 2},  // a size but no pixel memory
        BarcodeImage{&byte, nullptr, nullptr, 0, 2},
        BarcodeImage{&byte, nullptr, nullptr, 4, 0},
    };
    for (const auto& image : cases) {
        EXPECT_TRUE(MakeClipboardBlock(image).empty());
    }
    // An empty block must not turn into a file header with nothing behind it.
    EXPECT_TRUE(MakeBitmapFile({}).empty());
}

TEST(ClipboardBlock, BitmapFileIsTheBlockBehindTheFileHeader)
{
    const PatternImage pattern(5, 2);
    const auto block = MakeClipboardBlock(pattern.Image);
    const auto file = MakeBitmapFile(block);
    ASSERT_EQ(file.size(), 14 + block.size());
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // The stated size covers the trailing zeros too: 14 + 40 + 32 + 4 = 90.
    EXPECT_EQ(ReadUint32(file, 2), file.size());
    EXPECT_EQ(ReadUint32(file, 6), 0u);   // both reserved fields
    // Pixels start after both headers, 14 + 40 bytes from the start of the file.
    EXPECT_EQ(ReadUint32(file, 10), 54u);
    EXPECT_EQ(Slice(file, 14, block.size()), block);
}

}  // namespace
