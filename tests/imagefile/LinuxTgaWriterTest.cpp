// Targa files read by ImageMagick and gdk-pixbuf, and written to /dev/full:
// Linux's readers and special files.
#include "imagefile/ImageWriter.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr ChannelOrder Rgb = ChannelOrder::RedGreenBlue;
constexpr ImageWriteOptions Options{99};

// A one-pixel view over bytes the caller owns.
RasterView ViewOfPixel(const std::vector<std::uint8_t>& pixel, std::int32_t bytesPerPixel, ChannelOrder order)
{
    return {pixel.data(), 1, 1, bytesPerPixel, static_cast<std::int64_t>(pixel.size()), order};
}

struct ReaderCase {
    std::int32_t BytesPerPixel;
    std::vector<std::uint8_t> Pixel;   // as the caller hands it over, red first
    std::string Rgba;                  // what a reader must see: red, green, blue, alpha
};

// The red, green, blue and alpha bytes of a picture file, through ImageMagick.
std::string ReadRgba(const std::string& path)
{
    std::string rgba;
    EXPECT_EQ(RunCommand("convert " + ShellQuote(path) + " -depth 8 rgba:- 2>/dev/null", &rgba), 0) << path;
    return rgba;
}

// Grey pixels must arrive as grey at other readers: written as true colour, a
// grey and alpha pair is read as a 5-5-5 colour (200, 255 became #FFF641).
// gdk-pixbuf reads grey with alpha as such. ImageMagick 6 takes every 16-bit
// Targa for 5-5-5 colour and makes grey of it for a grey file, so from it we
// ask only for grey there.
TEST(WriteTgaFile, OtherReadersSeeThePixelsAsWritten)
{
    const ReaderCase cases[] = {
        {1, {200}, "\xC8\xC8\xC8\xFF"},
        {2, {200, 255}, "\xC8\xC8\xC8\xFF"},
        {2, {90, 128}, "\x5A\x5A\x5A\x80"},
        {3, {10, 20, 30}, "\x0A\x14\x1E\xFF"},
        {4, {10, 20, 30, 128}, "\x0A\x14\x1E\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.BytesPerPixel << " bytes, last " << int{c.Pixel.back()});
        TemporaryFolder folder;
        const std::string path = folder.File("pixel.tga");
        std::vector<std::uint8_t> row = c.Pixel;
        row.resize(4, 0);
        ASSERT_TRUE(WriteTgaFile(path.c_str(), ViewOfPixel(row, c.BytesPerPixel, Rgb), Options));

        const std::string converted = folder.File("pixel.png");
        std::string output;
        ASSERT_EQ(RunCommand("gdk-pixbuf-thumbnailer -s 1 " + ShellQuote(path) + " " + ShellQuote(converted) + " 2>&1",
                             &output),
                  0)
            << output;
        EXPECT_EQ(ReadRgba(converted), c.Rgba) << "gdk-pixbuf";

        const std::string magick = ReadRgba(path);
        if (c.BytesPerPixel != 2) {
            EXPECT_EQ(magick, c.Rgba) << "ImageMagick";
        } else {
            ASSERT_EQ(magick.size(), 4u);
            EXPECT_TRUE(magick[0] == magick[1] && magick[1] == magick[2]) << "ImageMagick: " << testing::PrintToString(magick);
        }
    }
}

TEST(WriteTgaFile, FailedWritesAreReported)
{
    const std::vector<std::uint8_t> pixels(3 * 16 * 16, 0x80);
    const RasterView view{pixels.data(), 16, 16, 3, 48, Rgb};
    EXPECT_FALSE(WriteTgaFile("/dev/full", view, Options));
    TemporaryFolder folder;
    EXPECT_FALSE(WriteTgaFile(folder.File("missing/x.tga").c_str(), view, Options));
    EXPECT_TRUE(folder.Names().empty());
}

} // namespace
