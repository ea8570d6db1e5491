#include "imagefile/ImageWriter.h"
#include "tests/imagefile/ImageFileReading.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include <jpeglib.h>

namespace {

constexpr std::int32_t PaddedWidth = 370; // 1110 bytes of RGB, rows of 1112 with alignment 4
constexpr long TimeToleranceSeconds = 10;
constexpr std::uint8_t App0 = 0xE0;
constexpr std::uint8_t Com = 0xFE;
constexpr std::uint8_t Dqt = 0xDB;
constexpr std::uint8_t Sof0 = 0xC0;

constexpr ChannelOrder Rgb = ChannelOrder::RedGreenBlue;
constexpr ChannelOrder Bgr = ChannelOrder::BlueGreenRed;

bool WriteRaster(const std::string& path, const TestRaster& raster, std::int32_t quality, ChannelOrder order)
{
    return WriteJpegFile(path.c_str(), ViewOfRaster(raster, order), ImageWriteOptions{quality});
}

// What libjpeg itself makes of the raster with the given settings; the test
// raster holds red, green, blue. Library errors end the test program, which
// is acceptable for input that the test controls.
std::vector<std::uint8_t> EncodeWithLibjpeg(const TestRaster& raster, int quality, J_DCT_METHOD method)
{
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compressor, &buffer, &size);
    compressor.image_width = static_cast<JDIMENSION>(raster.Width);
    compressor.image_height = static_cast<JDIMENSION>(raster.Height);
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compressor);
    compressor.dct_method = method;
    jpeg_set_quality(&compressor, quality, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(raster.Bytes.data() + compressor.next_scanline * raster.Stride);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

TEST(JpegWriter, WritesTheCommentRightAfterTheJfifSegment)
{
    TemporaryFolder folder;
    const auto path = folder.File("comment.jpg");
    ASSERT_TRUE(WriteRaster(path, MakeTestRaster(40, 30, 3, 4), 99, Rgb));

    const auto segments = ReadJpegHeaderSegments(ReadFileBytes(path));
    ASSERT_GE(segments.size(), 4u);
    EXPECT_EQ(segments[0].Marker, 0xD8);

    // JFIF 1.01, no density unit, aspect ratio 1:1, no thumbnail: the
    // resolution the image was rendered for is not recorded.
    ASSERT_EQ(segments[1].Marker, App0);
    const std::vector<std::uint8_t> jfif = {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    EXPECT_EQ(segments[1].Data, jfif);

    ASSERT_EQ(segments[2].Marker, Com);
    const std::string comment(segments[2].Data.begin(), segments[2].Data.end());
    const std::string before = std::string("Author: ") + AuthorName + ", Software: Lumistrand" LUMISTRAND_PROJECT_VERSION ", Created: ";
    const std::string after = std::string(", ") + CopyrightNotice;
    EXPECT_EQ(comment.size(), std::strlen(AuthorName) + std::strlen(SoftwareText) + std::strlen(CopyrightNotice) + 52);
    ASSERT_EQ(comment.size(), before.size() + 19 + after.size()) << comment;
    EXPECT_EQ(comment.substr(0, before.size()), before);
    EXPECT_EQ(comment.substr(before.size() + 19), after);
    const std::string created = comment.substr(before.size(), 19);
    EXPECT_LE(std::labs(SecondsFromNow(created)), TimeToleranceSeconds) << created;

    EXPECT_EQ(segments[3].Marker, Dqt);
}

struct QualityCase {
    std::int32_t Given;
    int Used;
};

class JpegQuality : public ::testing::TestWithParam<QualityCase> {};

// Everything after the comment is what libjpeg makes with its defaults, the
// floating-point DCT and the clamped quality with baseline tables.
TEST_P(JpegQuality, MatchesLibjpegAtTheClampedQuality)
{
    const QualityCase c = GetParam();
    TemporaryFolder folder;
    const auto path = folder.File("quality.jpg");
    const TestRaster raster = MakeTestRaster(PaddedWidth, 37, 3, 4);
    ASSERT_TRUE(WriteRaster(path, raster, c.Given, Rgb));

    const auto bytes = ReadFileBytes(path);
    const auto expected = EncodeWithLibjpeg(raster, c.Used, JDCT_FLOAT);
    EXPECT_EQ(JpegBytesFromFirstTable(bytes), JpegBytesFromFirstTable(expected));

    // Baseline: 8-bit quantization entries and a baseline frame header.
    bool baselineFrame = false;
    for (const auto& segment : ReadJpegHeaderSegments(bytes)) {
        baselineFrame = baselineFrame || segment.Marker == Sof0;
        if (segment.Marker == Dqt) {
            for (std::size_t at = 0; at < segment.Data.size(); at += 65)
                EXPECT_EQ(segment.Data[at] >> 4, 0) << "16-bit table";
        }
    }
    EXPECT_TRUE(baselineFrame);
}

INSTANTIATE_TEST_SUITE_P(Clamping, JpegQuality, ::testing::Values(
    QualityCase{99, 99}, QualityCase{50, 50}, QualityCase{1, 1}, QualityCase{0, 1}, QualityCase{-20, 1},
    QualityCase{100, 100}, QualityCase{150, 100}));

// The renderer's rows are blue first; they must make the very file that the
// same picture red first makes.
TEST(JpegWriter, BlueFirstRowsGiveTheFileOfTheSamePictureRedFirst)
{
    TemporaryFolder folder;
    const TestRaster redFirst = MakeTestRaster(PaddedWidth, 37, 3, 4);
    TestRaster blueFirst = redFirst;
    for (std::int32_t y = 0; y < blueFirst.Height; ++y)
        for (std::int32_t x = 0; x < blueFirst.Width; ++x) {
            auto* pixel = &blueFirst.Bytes[static_cast<std::size_t>(y * blueFirst.Stride + x * 3)];
            std::swap(pixel[0], pixel[2]);
        }
    ASSERT_TRUE(WriteRaster(folder.File("rgb.jpg"), redFirst, 99, Rgb));
    ASSERT_TRUE(WriteRaster(folder.File("bgr.jpg"), blueFirst, 99, Bgr));
    EXPECT_EQ(JpegBytesFromFirstTable(ReadFileBytes(folder.File("bgr.jpg"))),
              JpegBytesFromFirstTable(ReadFileBytes(folder.File("rgb.jpg"))));
}

TEST(JpegWriter, UsesTheFloatingPointTransform)
{
    // The settings test above would pass for any transform that happens to
    // agree; make sure the transforms give different files for this raster.
    const TestRaster raster = MakeTestRaster(PaddedWidth, 37, 3, 4);
    EXPECT_NE(JpegBytesFromFirstTable(EncodeWithLibjpeg(raster, 99, JDCT_FLOAT)),
              JpegBytesFromFirstTable(EncodeWithLibjpeg(raster, 99, JDCT_ISLOW)));
}

struct RowCase {
    std::int32_t Alignment;
    ChannelOrder Order;
};

class JpegRows : public ::testing::TestWithParam<RowCase> {};

// Blocks of one colour each, aligned to the 16-pixel units of the
// subsampled chroma, come back nearly exactly; a row read from the wrong
// place or samples in the wrong order would change the colours far more.
TEST_P(JpegRows, ReadsEachRowFromItsStrideInTheViewsOrder)
{
    const RowCase c = GetParam();
    constexpr std::int32_t Block = 16;
    constexpr int Tolerance = 6;
    TestRaster raster = MakeTestRaster(PaddedWidth, 48, 3, c.Alignment);
    auto colour = [](std::int32_t x, std::int32_t y, std::int32_t s) {
        const std::int32_t block = (x / Block) * 3 + y / Block;
        return static_cast<std::uint8_t>(40 + ((block * 37 + s * 71) % 176));
    };
    for (std::int32_t y = 0; y < raster.Height; ++y)
        for (std::int32_t x = 0; x < raster.Width; ++x)
            for (std::int32_t s = 0; s < 3; ++s)
                raster.Bytes[static_cast<std::size_t>(y * raster.Stride + x * 3 + (c.Order == Bgr ? 2 - s : s))] = colour(x, y, s);

    TemporaryFolder folder;
    const auto path = folder.File("rows.jpg");
    ASSERT_TRUE(WriteRaster(path, raster, 100, c.Order));
    const DecodedImage image = DecodeJpegFile(path);
    ASSERT_TRUE(image.Ok);
    ASSERT_EQ(image.Width, raster.Width);
    ASSERT_EQ(image.Height, raster.Height);
    for (std::int32_t y = 0; y < raster.Height; ++y)
        for (std::int32_t x = 0; x < raster.Width; ++x)
            for (std::int32_t s = 0; s < 3; ++s) {
                const int actual = image.Pixels[static_cast<std::size_t>((y * raster.Width + x) * 3 + s)];
                ASSERT_NEAR(actual, colour(x, y, s), Tolerance) << "x " << x << " y " << y << " sample " << s;
            }
}

INSTANTIATE_TEST_SUITE_P(Layouts, JpegRows, ::testing::Values(
    RowCase{4, Rgb}, RowCase{4, Bgr}, RowCase{1, Rgb}, RowCase{8, Bgr}));

TEST(JpegWriter, ReplacesAnExistingFile)
{
    TemporaryFolder folder;
    const auto path = folder.File("old.jpeg");
    WriteFileBytes(path, std::vector<std::uint8_t>(100000, 'x'));
    ASSERT_TRUE(WriteRaster(path, MakeTestRaster(30, 10, 3, 4), 99, Rgb));
    EXPECT_TRUE(DecodeJpegFile(path).Ok);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"old.jpeg"});
}

} // namespace
