#include "imagefile/ImageWriter.h"
#include "tests/imagefile/ImageFileReading.h"
#include "tests/imagefile/PngRowRunCases.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {

constexpr std::int32_t PaddedWidth = 370; // 1110 bytes of RGB, rows of 1112 with alignment 4
constexpr long TimeToleranceSeconds = 10;

constexpr ChannelOrder Rgb = ChannelOrder::RedGreenBlue;
constexpr ChannelOrder Bgr = ChannelOrder::BlueGreenRed;

bool WriteRaster(const std::string& path, const TestRaster& raster, ChannelOrder order, std::int32_t quality = 99)
{
    return WritePngFile(path.c_str(), ViewOfRaster(raster, order), ImageWriteOptions{quality});
}

std::string TextOfChunk(const PngChunk& chunk, std::string* keyword)
{
    const auto zero = std::find(chunk.Data.begin(), chunk.Data.end(), std::uint8_t{0});
    keyword->assign(chunk.Data.begin(), zero);
    return zero == chunk.Data.end() ? std::string() : std::string(zero + 1, chunk.Data.end());
}

// Every sample of the decoded image is the raster's, in the file's order
// (red first), the padding at each row's end left out.
void ExpectPixelsOf(const TestRaster& raster, ChannelOrder order, const DecodedImage& image)
{
    const std::int32_t bytesPerPixel = raster.BytesPerPixel;
    const bool swapped = order == Bgr && bytesPerPixel >= 3;
    for (std::int32_t y = 0; y < raster.Height; ++y)
        for (std::int32_t x = 0; x < raster.Width; ++x)
            for (std::int32_t s = 0; s < bytesPerPixel; ++s) {
                const std::int32_t source = swapped && s < 3 ? 2 - s : s;
                const auto expected = raster.Bytes[static_cast<std::size_t>(y * raster.Stride + x * bytesPerPixel + source)];
                const auto actual = image.Pixels[static_cast<std::size_t>((std::int64_t{y} * raster.Width + x) * bytesPerPixel + s)];
                ASSERT_EQ(actual, expected) << "x " << x << " y " << y << " sample " << s;
            }
}

TEST(PngWriter, WritesHeaderThenFourTextChunksThenImageData)
{
    TemporaryFolder folder;
    const auto path = folder.File("chunks.png");
    const TestRaster raster = MakeTestRaster(PaddedWidth, 20, 3, 4);
    ASSERT_TRUE(WriteRaster(path, raster, Rgb));

    const auto chunks = ReadPngChunks(ReadFileBytes(path));
    ASSERT_GE(chunks.size(), 7u);
    EXPECT_EQ(chunks.front().Type, "IHDR");
    const std::vector<std::uint8_t> header = {0, 0, 0x01, 0x72, 0, 0, 0, 20, 8, 2, 0, 0, 0};
    EXPECT_EQ(chunks.front().Data, header);

    const char* const keywords[] = {"Author", "Software", "Copyright", "Creation Time"};
    std::string texts[4];
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(chunks[1 + i].Type, "tEXt");
        std::string keyword;
        texts[i] = TextOfChunk(chunks[1 + i], &keyword);
        EXPECT_EQ(keyword, keywords[i]);
    }
    EXPECT_EQ(texts[0], AuthorName);
    EXPECT_EQ(texts[1], "Lumistrand" LUMISTRAND_PROJECT_VERSION);
    EXPECT_EQ(texts[2], CopyrightNotice);
    EXPECT_EQ(texts[3].size(), 19u);
    EXPECT_LE(std::labs(SecondsFromNow(texts[3])), TimeToleranceSeconds) << texts[3];

    // Only image data follows, then the end; no resolution, time, gamma,
    // colour-space or palette chunk.
    for (std::size_t i = 5; i + 1 < chunks.size(); ++i)
        EXPECT_EQ(chunks[i].Type, "IDAT") << "chunk " << i;
    EXPECT_EQ(chunks.back().Type, "IEND");
}

struct LayoutCase {
    std::int32_t BytesPerPixel;
    std::int32_t Alignment;
    ChannelOrder Order;
    std::uint8_t ColourType;
};

class PngLayout : public ::testing::TestWithParam<LayoutCase> {};

// Rows come from the caller's raster top first, without its padding, with
// the samples in file order.
TEST_P(PngLayout, ReadsBackAsTheRasterWithoutPadding)
{
    const LayoutCase c = GetParam();
    TemporaryFolder folder;
    const auto path = folder.File("layout.png");
    const TestRaster raster = MakeTestRaster(PaddedWidth, 11, c.BytesPerPixel, c.Alignment);
    ASSERT_TRUE(WriteRaster(path, raster, c.Order));

    const auto chunks = ReadPngChunks(ReadFileBytes(path));
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks.front().Data[9], c.ColourType);

    const DecodedImage image = DecodePngFile(path, c.BytesPerPixel);
    ASSERT_TRUE(image.Ok);
    ASSERT_EQ(image.Width, raster.Width);
    ASSERT_EQ(image.Height, raster.Height);
    ExpectPixelsOf(raster, c.Order, image);
}

INSTANTIATE_TEST_SUITE_P(BytesPerPixel, PngLayout, ::testing::Values(
    LayoutCase{1, 4, Rgb, 0}, LayoutCase{2, 4, Rgb, 4}, LayoutCase{3, 4, Rgb, 2}, LayoutCase{4, 4, Rgb, 6},
    LayoutCase{3, 4, Bgr, 2}, LayoutCase{4, 4, Bgr, 6}, LayoutCase{3, 1, Rgb, 2}, LayoutCase{3, 16, Bgr, 2},
    LayoutCase{1, 0, Rgb, 0}, LayoutCase{1, 4, Bgr, 0}));

// The image data of a PNG file run through zlib's inflate: complete only
// when the stream ends, its checksum holds and no byte is left over.
struct InflatedImageData {
    bool Complete = false;
    std::vector<std::uint8_t> Header;
    std::vector<std::uint8_t> Bytes;
};

InflatedImageData InflateImageData(const std::vector<PngChunk>& chunks, std::size_t expectedBytes)
{
    std::vector<std::uint8_t> data;
    for (const PngChunk& chunk : chunks)
        if (chunk.Type == "IDAT")
            data.insert(data.end(), chunk.Data.begin(), chunk.Data.end());
    InflatedImageData inflated;
    inflated.Header.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(2, data.size())));
    // Room for one byte too many, to see a stream that would run on.
    inflated.Bytes.resize(expectedBytes + 1);
    z_stream stream{};
    EXPECT_EQ(inflateInit(&stream), Z_OK);
    stream.next_in = data.data();
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = inflated.Bytes.data();
    stream.avail_out = static_cast<uInt>(inflated.Bytes.size());
    const int result = inflate(&stream, Z_FINISH);
    inflated.Complete = result == Z_STREAM_END && stream.avail_in == 0;
    inflated.Bytes.resize(stream.total_out);
    inflateEnd(&stream);
    return inflated;
}

// The rows of decoded pixels, each filtered with Up behind its filter byte.
std::vector<std::uint8_t> FilterRowsWithUp(const DecodedImage& image)
{
    const auto rowBytes = static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Channels);
    std::vector<std::uint8_t> filtered;
    filtered.reserve((rowBytes + 1) * static_cast<std::size_t>(image.Height));
    for (std::size_t y = 0; y < static_cast<std::size_t>(image.Height); ++y) {
        const std::uint8_t* row = image.Pixels.data() + y * rowBytes;
        const std::uint8_t* above = y > 0 ? row - rowBytes : nullptr;
        filtered.push_back(2);
        for (std::size_t i = 0; i < rowBytes; ++i)
            filtered.push_back(static_cast<std::uint8_t>(row[i] - (above != nullptr ? above[i] : 0)));
    }
    return filtered;
}

// The two bytes zlib itself puts first at the level and settings the writer
// keeps.
std::vector<std::uint8_t> ZlibOwnHeader()
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_FILTERED), Z_OK);
    std::vector<std::uint8_t> out(64);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    deflateEnd(&stream);
    out.resize(2);
    return out;
}

class PngRowRuns : public ::testing::TestWithParam<RowRunCase> {};

// Rows equal to the one above take a shorter way into the file than the
// others, and long runs of them a way of their own past zlib; whichever way
// a row takes, and wherever the image data is cut into chunks, it must read
// back as the raster and make one zlib stream, under zlib's own header, of
// nothing but the rows filtered with Up (and pass pngcheck:
// LinuxPngWriterTest.cpp).
TEST_P(PngRowRuns, ReadBackAsTheRaster)
{
    const RowRunCase c = GetParam();
    TemporaryFolder folder;
    const auto path = folder.File("runs.png");
    const TestRaster raster = MakeRowRunRaster(c);
    ASSERT_TRUE(WriteRaster(path, raster, c.Order));

    const auto chunks = ReadPngChunks(ReadFileBytes(path));
    const auto imageDataChunks = static_cast<std::size_t>(
        std::count_if(chunks.begin(), chunks.end(), [](const PngChunk& chunk) { return chunk.Type == "IDAT"; }));
    EXPECT_GE(imageDataChunks, c.MinImageDataChunks);


    const DecodedImage image = DecodePngFile(path, c.BytesPerPixel);
    ASSERT_TRUE(image.Ok);
    ASSERT_EQ(image.Width, c.Width);
    ASSERT_EQ(image.Height, c.Height);
    ExpectPixelsOf(raster, c.Order, image);

    const std::vector<std::uint8_t> filtered = FilterRowsWithUp(image);
    const InflatedImageData inflated = InflateImageData(chunks, filtered.size());
    EXPECT_TRUE(inflated.Complete);
    EXPECT_EQ(inflated.Header, ZlibOwnHeader());
    EXPECT_TRUE(inflated.Bytes == filtered) << inflated.Bytes.size() << " bytes inflated of " << filtered.size();
}

// The most bytes of rows equal to the one above in any one run of the case.
std::size_t LongestRepeatedRunBytes(const RowRunCase& c)
{
    const auto line = static_cast<std::size_t>(c.Width) * static_cast<std::size_t>(c.BytesPerPixel) + 1;
    const auto repeats = static_cast<std::size_t>(std::min(c.RunLength, c.Height) - 1);
    return repeats * line;
}

// The writer's blocks for runs of repeated rows and zlib alone must give the
// same pixels, each as one zlib stream of nothing but the rows filtered with
// Up; the image data differs exactly where a run was long enough for a block
// of the writer's own.
TEST_P(PngRowRuns, ReadBackAlikeThroughZlibAlone)
{
    constexpr std::size_t MinEncodedRunBytes = 4 * 1024;
    const RowRunCase c = GetParam();
    TemporaryFolder folder;
    const TestRaster raster = MakeRowRunRaster(c);
    std::vector<std::uint8_t> imageData[2];
    for (const bool runBlocks : {true, false}) {
        SCOPED_TRACE(runBlocks ? "the writer's blocks" : "zlib alone");
        ImageWriteOptions options{99};
        options.PngRunBlocks = runBlocks;
        const auto path = folder.File(runBlocks ? "blocks.png" : "zlib.png");
        ASSERT_TRUE(WritePngFile(path.c_str(), ViewOfRaster(raster, c.Order), options));

        const DecodedImage image = DecodePngFile(path, c.BytesPerPixel);
        ASSERT_TRUE(image.Ok);
        ASSERT_EQ(image.Width, c.Width);
        ASSERT_EQ(image.Height, c.Height);
        ExpectPixelsOf(raster, c.Order, image);

        const auto chunks = ReadPngChunks(ReadFileBytes(path));
        const std::vector<std::uint8_t> filtered = FilterRowsWithUp(image);
        const InflatedImageData inflated = InflateImageData(chunks, filtered.size());
        EXPECT_TRUE(inflated.Complete);
        EXPECT_EQ(inflated.Header, ZlibOwnHeader());
        EXPECT_TRUE(inflated.Bytes == filtered) << inflated.Bytes.size() << " bytes inflated of " << filtered.size();
        for (const PngChunk& chunk : chunks)
            if (chunk.Type == "IDAT")
                imageData[runBlocks ? 0 : 1].insert(imageData[runBlocks ? 0 : 1].end(), chunk.Data.begin(),
                                                    chunk.Data.end());
    }
    EXPECT_EQ(imageData[0] != imageData[1], LongestRepeatedRunBytes(c) >= MinEncodedRunBytes);
}

INSTANTIATE_TEST_SUITE_P(Rasters, PngRowRuns, ::testing::ValuesIn(RowRunCases),
    [](const ::testing::TestParamInfo<RowRunCase>& run) { return std::string(run.param.Name); });

// The clipboard's PNG comes from memory: it must be the file, but for the
// time of writing, also where long runs of rows are encoded past zlib.
TEST(PngWriter, EncodesInMemoryWhatItWritesToAFile)
{
    TemporaryFolder folder;
    const RowRunCase c{"LongRuns", 100, 13924, 3, 4, Bgr, 3481, 1, true};
    const TestRaster raster = MakeRowRunRaster(c);
    ASSERT_TRUE(WriteRaster(folder.File("file.png"), raster, c.Order));
    const auto encoded = EncodePngImage(ViewOfRaster(raster, c.Order), ImageWriteOptions{99});
    ASSERT_FALSE(encoded.empty());
    WriteFileBytes(folder.File("memory.png"), encoded);

    auto fromFile = ReadPngChunks(ReadFileBytes(folder.File("file.png")));
    auto fromMemory = ReadPngChunks(encoded);
    ASSERT_EQ(fromMemory.size(), fromFile.size());
    ASSERT_GE(fromFile.size(), 7u);
    fromFile.erase(fromFile.begin() + 4);   // the creation time
    fromMemory.erase(fromMemory.begin() + 4);
    for (std::size_t i = 0; i < fromFile.size(); ++i) {
        EXPECT_EQ(fromMemory[i].Type, fromFile[i].Type) << "chunk " << i;
        EXPECT_EQ(fromMemory[i].Data, fromFile[i].Data) << "chunk " << i << " " << fromFile[i].Type;
    }
    EXPECT_TRUE(DecodePngFile(folder.File("memory.png"), 3).Ok);
}

TEST(PngWriter, StoresRedGreenBlueAsTheViewSays)
{
    TemporaryFolder folder;
    const std::vector<std::uint8_t> pixel = {10, 20, 30, 0};
    for (const ChannelOrder order : {Rgb, Bgr}) {
        const bool bgr = order == Bgr;
        const auto path = folder.File(bgr ? "bgr.png" : "rgb.png");
        ASSERT_TRUE(WritePngFile(path.c_str(), RasterView{pixel.data(), 1, 1, 3, 4, order}, ImageWriteOptions{99}));
        const DecodedImage image = DecodePngFile(path, 3);
        ASSERT_TRUE(image.Ok);
        const std::vector<std::uint8_t> expected = bgr ? std::vector<std::uint8_t>{30, 20, 10}
                                                       : std::vector<std::uint8_t>{10, 20, 30};
        EXPECT_EQ(image.Pixels, expected) << (bgr ? "BGR" : "RGB");
    }
}

TEST(PngWriter, IgnoresTheQuality)
{
    TemporaryFolder folder;
    const TestRaster raster = MakeTestRaster(64, 64, 3, 4);
    ASSERT_TRUE(WriteRaster(folder.File("a.png"), raster, Rgb, 1));
    ASSERT_TRUE(WriteRaster(folder.File("b.png"), raster, Rgb, 150));
    auto a = ReadPngChunks(ReadFileBytes(folder.File("a.png")));
    auto b = ReadPngChunks(ReadFileBytes(folder.File("b.png")));
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GE(a.size(), 5u);
    // Everything but the creation time.
    a.erase(a.begin() + 4);
    b.erase(b.begin() + 4);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Type, b[i].Type);
        EXPECT_EQ(a[i].Data, b[i].Data) << a[i].Type;
    }
}

TEST(PngWriter, ReplacesAnExistingFile)
{
    TemporaryFolder folder;
    const auto path = folder.File("old.png");
    WriteFileBytes(path, std::vector<std::uint8_t>(100000, 'x'));
    const TestRaster raster = MakeTestRaster(30, 10, 3, 4);
    ASSERT_TRUE(WriteRaster(path, raster, Rgb));
    EXPECT_TRUE(DecodePngFile(path, 3).Ok);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"old.png"});
}

// The format allows 2^31 - 1 pixels per side, far beyond libpng's default
// limit of a million.
TEST(PngWriter, WritesImagesWiderThanAMillionPixels)
{
    TemporaryFolder folder;
    const auto path = folder.File("wide.png");
    const TestRaster raster = MakeTestRaster(1000004, 2, 3, 4);
    ASSERT_TRUE(WriteRaster(path, raster, Rgb));
    const DecodedImage image = DecodePngFile(path, 3);
    ASSERT_TRUE(image.Ok);
    ASSERT_EQ(image.Width, raster.Width);
    ASSERT_EQ(image.Height, raster.Height);
    for (std::int32_t y = 0; y < raster.Height; ++y) {
        const auto* row = raster.Bytes.data() + y * raster.Stride;
        const auto* decoded = image.Pixels.data() + std::int64_t{y} * raster.Width * 3;
        ASSERT_TRUE(std::equal(row, row + raster.Width * 3, decoded)) << "row " << y;
    }
}

} // namespace
