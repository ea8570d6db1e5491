/*
 * Writes small rasters with the TGA writer, reads the files back whole and compares them byte by
 * byte at fixed offsets. A file is an 18-byte header, the pixels without row padding, a 495-byte
 * extension area and a 26-byte footer, so the tests find the later parts from the size of the
 * pixel data. One test walks through the full layout of a one-pixel file; the others vary row
 * order, depth, channel order and stride, or write over an older file.
 */
#include "imagefile/ImageWriter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace {

// TGA numbers are little-endian: the bytes 0xEF 0x01 read as 0x01EF, 495.
unsigned Get16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8);
}

// Widened before the shift, so that a high half of 0x8000 or more does not overflow a signed int.
unsigned long Get32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return Get16(b, at) | (static_cast<unsigned long>(Get16(b, at + 2)) << 16);
}

// Takes a fixed-size field and cuts it at its first zero; a field without one is returned at full
// size.
std::string GetText(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(&b[at]), size);
    return text.substr(0, text.find('\0'));
}

struct TgaFile {
    std::vector<std::uint8_t> Bytes;
    std::size_t DataSize;
    // Offset of the extension area. It holds as long as the header is followed directly by the
    // pixels, with no image ID or colour map between.
    std::size_t Extension() const { return 18 + DataSize; }
};

constexpr ChannelOrder Rgb = ChannelOrder::RedGreenBlue;
constexpr ChannelOrder Bgr = ChannelOrder::BlueGreenRed;
constexpr ImageWriteOptions Options{99};

// A one-pixel view over bytes the caller owns.
RasterView ViewOfPixel(const std::vector<std::uint8_t>& pixel, std::int32_t bytesPerPixel, ChannelOrder order)
{
    // The stride is the whole buffer, so a 3-byte pixel handed over in 4 bytes counts as a row
    // with one byte of padding.
    return {pixel.data(), 1, 1, bytesPerPixel, static_cast<std::int64_t>(pixel.size()), order};
}

TgaFile WriteRaster(const TemporaryFolder& folder, const TestRaster& raster, ChannelOrder order)
{
    const std::string path = folder.File("image.tga");
    EXPECT_TRUE(WriteTgaFile(path.c_str(), ViewOfRaster(raster, order), Options));
    // DataSize leaves out the raster's padding, as the file must; a writer that kept it would
    // shift all that the tests look up behind the pixels.
    return {ReadFileBytes(path), static_cast<std::size_t>(raster.Width * raster.Height * raster.BytesPerPixel)};
}

TEST(WriteTgaFile, OnePixelFileLayout)
{
    TemporaryFolder folder;
    const std::vector<std::uint8_t> pixel = {10, 20, 30, 0};
    const std::string path = folder.File("one.tga");
    // The clock is read on both sides of the write, so the stamp in the file can be bounded
    // without knowing the exact second.
    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(WriteTgaFile(path.c_str(), ViewOfPixel(pixel, 3, Rgb), Options));
    const std::time_t after = std::time(nullptr);
    const auto b = ReadFileBytes(path);
    ASSERT_EQ(b.size(), 542u);

    // Type 2 is uncompressed true colour; width and height are 1 each, the depth is 24 bits and
    // the descriptor 0.
    const std::vector<std::uint8_t> header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), b.begin()));
    EXPECT_EQ(b[18], 30);   // red first in the source, blue first in the file
    EXPECT_EQ(b[19], 20);
    EXPECT_EQ(b[20], 10);

    // The extension area starts after 18 header bytes and 3 pixel bytes; the offsets added to e
    // below are relative to it.
    const std::size_t e = 21;
    EXPECT_EQ(Get16(b, e), 495u);
    EXPECT_EQ(GetText(b, e + 2, 41), AuthorName);
    EXPECT_EQ(b[e + 42], 0);
    EXPECT_EQ(GetText(b, e + 43, 324), CopyrightNotice);
    const std::size_t n = std::strlen(CopyrightNotice);
    // The rest of the 324-byte comment field must be zero up to the date at 367, with nothing
    // stale left in it.
    for (std::size_t i = e + 43 + n; i < e + 367; ++i)
        ASSERT_EQ(b[i], 0) << "author comments byte " << i - e;

    std::tm stamp{};
    // The file counts months from 1 and stores the full year, whereas std::tm wants months from 0
    // and years since 1900.
    stamp.tm_mon = static_cast<int>(Get16(b, e + 367)) - 1;
    stamp.tm_mday = static_cast<int>(Get16(b, e + 369));
    stamp.tm_year = static_cast<int>(Get16(b, e + 371)) - 1900;
    stamp.tm_hour = static_cast<int>(Get16(b, e + 373));
    stamp.tm_min = static_cast<int>(Get16(b, e + 375));
    stamp.tm_sec = static_cast<int>(Get16(b, e + 377));
    const std::time_t written = UtcSeconds(stamp);
    EXPECT_GE(written, before);
    EXPECT_LE(written, after);

    for (std::size_t i = e + 379; i < e + 426; ++i)
        ASSERT_EQ(b[i], 0) << "job fields byte " << i - e;
    EXPECT_EQ(GetText(b, e + 426, 41), "Lumistrand");
    // The version is stored as a hundredfold, so 2.5 would be 205.
    EXPECT_EQ(Get16(b, e + 467), LUMISTRAND_PROJECT_VERSION_MAJOR * 100u + LUMISTRAND_PROJECT_VERSION_MINOR);
    EXPECT_EQ(b[e + 469], ' ');
    EXPECT_EQ(Get32(b, e + 470), 0u);
    EXPECT_EQ(Get32(b, e + 474), 0u);
    EXPECT_EQ(Get16(b, e + 478), 1u);
    EXPECT_EQ(Get16(b, e + 480), 1u);
    EXPECT_EQ(Get32(b, e + 482), 0u);
    EXPECT_EQ(Get32(b, e + 486), 0u);
    EXPECT_EQ(Get32(b, e + 490), 0u);
    EXPECT_EQ(b[e + 494], 0);

    const std::size_t f = e + 495;
    // The footer points back to the extension area at 21; the second offset, for a developer area,
    // is 0 because there is none.
    EXPECT_EQ(Get32(b, f), 21u);
    EXPECT_EQ(Get32(b, f + 4), 0u);
    // The length is given because the signature's closing zero is part of its 18 bytes and would
    // otherwise end the literal early.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[f + 8]), 18), std::string("TRUEVISION-XFILE.\0", 18));
}

TEST(WriteTgaFile, RowsBottomUpWithoutPadding)
{
    TemporaryFolder folder;
    const TestRaster raster = MakeTestRaster(370, 3, 3, 4);   // source rows of 1112 bytes
    ASSERT_EQ(raster.Stride, 1112);
    const TgaFile file = WriteRaster(folder, raster, Bgr);
    // 539 bytes surround the pixels (18 + 495 + 26), and three rows of 1110 make 3330, 3869 in
    // all.
    ASSERT_EQ(file.Bytes.size(), 539u + 370u * 3u * 3u);
    for (int i = 0; i < 3; ++i) {
        // File row 0 is source row 2, the bottom one. Only 1110 of its 1112 bytes are compared,
        // and the next file row follows at once.
        const auto* source = &raster.Bytes[static_cast<std::size_t>((2 - i) * raster.Stride)];
        EXPECT_TRUE(std::equal(source, source + 1110, file.Bytes.begin() + 18 + i * 1110)) << "file row " << i;
    }
    // The footer begins 495 bytes after the extension area and must name that area's offset, here
    // 18 + 3330 = 3348.
    EXPECT_EQ(Get32(file.Bytes, file.Extension() + 495), file.Extension());
}

struct DepthCase {
    std::int32_t BytesPerPixel;
    ChannelOrder Order;
    std::uint8_t ImageType;   // 2 true colour, 3 grey
    std::uint8_t Depth;
    std::uint8_t Descriptor;
    std::uint8_t Attributes;
    std::vector<std::uint8_t> FirstPixel;   // of source pixel bytes (0, 50, 100, 150)
};

TEST(WriteTgaFile, DepthsAndByteOrder)
{
    // Red first swaps the first and third byte of a colour pixel, so 0, 50, 100 is stored as 100,
    // 50, 0; a fourth byte keeps its place. With one or two bytes there is nothing to swap and
    // both orders give the same file. The formats with an extra channel, of 2 and 4 bytes, state 8
    // attribute bits in the descriptor.
    const DepthCase cases[] = {
        {1, Rgb, 3, 8, 0, 0, {0}},
        {1, Bgr, 3, 8, 0, 0, {0}},
        {2, Rgb, 3, 16, 8, 4, {0, 50}},
        {2, Bgr, 3, 16, 8, 4, {0, 50}},
        {3, Rgb, 2, 24, 0, 0, {100, 50, 0}},
        {3, Bgr, 2, 24, 0, 0, {0, 50, 100}},
        {4, Rgb, 2, 32, 8, 4, {100, 50, 0, 150}},
        {4, Bgr, 2, 32, 8, 4, {0, 50, 100, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.BytesPerPixel << " bytes, " << (c.Order == Bgr ? "BGR" : "RGB"));
        TemporaryFolder folder;
        const TestRaster raster = MakeTestRaster(2, 1, c.BytesPerPixel, 1);
        const TgaFile file = WriteRaster(folder, raster, c.Order);
        EXPECT_EQ(file.Bytes[2], c.ImageType);
        EXPECT_EQ(file.Bytes[16], c.Depth);
        EXPECT_EQ(file.Bytes[17], c.Descriptor);
        // The attributes type is the last byte of the 495-byte extension area.
        EXPECT_EQ(file.Bytes[file.Extension() + 494], c.Attributes);
        EXPECT_TRUE(std::equal(c.FirstPixel.begin(), c.FirstPixel.end(), file.Bytes.begin() + 18));
    }
}

// Rows are read at the view's stride, whatever padding it leaves: none, a
// row's worth of pixels plus a few bytes, or more than a row.
TEST(WriteTgaFile, ReadsRowsAtTheViewsStride)
{
    TemporaryFolder folder;
    // A row holds 15 bytes of pixels, so these strides leave 0, 2, 8 and 25 bytes of padding; the
    // file is the same size for each.
    for (const std::int64_t stride : {15, 17, 23, 40}) {
        SCOPED_TRACE(stride);
        const TestRaster raster = MakeStridedTestRaster(5, 2, 3, stride);
        const TgaFile file = WriteRaster(folder, raster, Bgr);
        ASSERT_EQ(file.Bytes.size(), 539u + 30u);
        const auto bottom = raster.Bytes.begin() + stride;
        EXPECT_TRUE(std::equal(bottom, bottom + 15, file.Bytes.begin() + 18)) << "bottom row first";
        // The top row comes second in the file, at 18 + 15.
        EXPECT_TRUE(std::equal(raster.Bytes.begin(), raster.Bytes.begin() + 15, file.Bytes.begin() + 33));
    }
}

TEST(WriteTgaFile, ReplacesAnExistingFile)
{
    TemporaryFolder folder;
    const std::string path = folder.File("old.tga");
    // The old file is longer than the new one, so a size of 542 shows that none of its tail
    // survived.
    WriteFileBytes(path, std::vector<std::uint8_t>(5000, 0x55));
    const std::vector<std::uint8_t> pixels = {1, 2, 3, 0};
    ASSERT_TRUE(WriteTgaFile(path.c_str(), ViewOfPixel(pixels, 3, Rgb), Options));
    EXPECT_EQ(ReadFileBytes(path).size(), 542u);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"old.tga"});
}

} // namespace
