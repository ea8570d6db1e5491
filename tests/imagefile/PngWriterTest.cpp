#include "imagefile/ImageWriter.h"
#include "tests/imagefile/ImageFileReading.h"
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
    const bool swapped = c.Order == Bgr && c.BytesPerPixel >= 3;
    for (std::int32_t y = 0; y < raster.Height; ++y)
        for (std::int32_t x = 0; x < raster.Width; ++x)
            for (std::int32_t s = 0; s < c.BytesPerPixel; ++s) {
                const std::int32_t source = swapped && s < 3 ? 2 - s : s;
                const auto expected = raster.Bytes[static_cast<std::size_t>(y * raster.Stride + x * c.BytesPerPixel + source)];
                const auto actual = image.Pixels[static_cast<std::size_t>((y * raster.Width + x) * c.BytesPerPixel + s)];
                ASSERT_EQ(actual, expected) << "x " << x << " y " << y << " sample " << s;
            }
}

INSTANTIATE_TEST_SUITE_P(BytesPerPixel, PngLayout, ::testing::Values(
    LayoutCase{1, 4, Rgb, 0}, LayoutCase{2, 4, Rgb, 4}, LayoutCase{3, 4, Rgb, 2}, LayoutCase{4, 4, Rgb, 6},
    LayoutCase{3, 4, Bgr, 2}, LayoutCase{4, 4, Bgr, 6}, LayoutCase{3, 1, Rgb, 2}, LayoutCase{3, 16, Bgr, 2},
    LayoutCase{1, 0, Rgb, 0}, LayoutCase{1, 4, Bgr, 0}));

struct RowRunCase {
    const char* Name;
    std::int32_t Width;
    std::int32_t Height;
    std::int32_t BytesPerPixel;
    std::int32_t Alignment;
    ChannelOrder Order;
    std::int32_t RunLength;            // each row begins a run of this many equal rows
    std::size_t MinImageDataChunks;
    // Each run's rows the step more than the run's before, so that under Up
    // every changed row but the first is alike: a writer that let zlib refer
    // across what it did not deflate itself would pick the wrong bytes.
    bool EqualSteps = false;
};

// Noise that deflate cannot shrink, with every run of rows equal; the
// padding between rows differs even where the rows are equal.
TestRaster MakeRowRunRaster(const RowRunCase& c)
{
    TestRaster raster = MakeTestRaster(c.Width, c.Height, c.BytesPerPixel, c.Alignment);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : raster.Bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    const auto rowBytes = static_cast<std::size_t>(c.Width) * static_cast<std::size_t>(c.BytesPerPixel);
    const std::vector<std::uint8_t> step(raster.Bytes.begin(), raster.Bytes.begin() + static_cast<std::ptrdiff_t>(rowBytes));
    for (std::int32_t y = 0; y < c.Height; ++y) {
        std::uint8_t* row = raster.Bytes.data() + y * raster.Stride;
        const std::int32_t run = y / c.RunLength;
        if (c.EqualSteps)
            for (std::size_t i = 0; i < rowBytes; ++i)
                row[i] = static_cast<std::uint8_t>((run + 1) * step[i]);
        else
            std::memcpy(row, raster.Bytes.data() + run * c.RunLength * raster.Stride, rowBytes);
    }
    return raster;
}

class PngRowRuns : public ::testing::TestWithParam<RowRunCase> {};

// Rows equal to the one above take a shorter way into the file than the
// others; whichever way a row takes, and wherever the image data is cut
// into chunks, it must read back as the raster and pass pngcheck.
TEST_P(PngRowRuns, ReadBackAsTheRasterAndPassPngcheck)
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

    std::string report;
    EXPECT_EQ(RunCommand("pngcheck -v " + ShellQuote(path), &report), 0) << report;

    const DecodedImage image = DecodePngFile(path, c.BytesPerPixel);
    ASSERT_TRUE(image.Ok);
    ASSERT_EQ(image.Width, c.Width);
    ASSERT_EQ(image.Height, c.Height);
    const bool swapped = c.Order == Bgr && c.BytesPerPixel >= 3;
    for (std::int32_t y = 0; y < c.Height; ++y)
        for (std::int32_t x = 0; x < c.Width; ++x)
            for (std::int32_t s = 0; s < c.BytesPerPixel; ++s) {
                const std::int32_t source = swapped && s < 3 ? 2 - s : s;
                const auto expected = raster.Bytes[static_cast<std::size_t>(y * raster.Stride + x * c.BytesPerPixel + source)];
                const auto actual = image.Pixels[static_cast<std::size_t>((std::int64_t{y} * c.Width + x) * c.BytesPerPixel + s)];
                ASSERT_EQ(actual, expected) << "x " << x << " y " << y << " sample " << s;
            }
}

INSTANTIATE_TEST_SUITE_P(Rasters, PngRowRuns, ::testing::Values(
    RowRunCase{"GreyNoRowRepeats", 37, 29, 1, 4, Rgb, 1, 1},
    RowRunCase{"GreyAlphaRunsOfFive", 41, 30, 2, 1, Rgb, 5, 1},
    RowRunCase{"RgbEveryRowRepeatsTheFirst", 61, 23, 3, 4, Rgb, 23, 1},
    RowRunCase{"BgrRunsOfSevenOverManyChunks", 500, 200, 3, 16, Bgr, 7, 3},
    RowRunCase{"BgraNoRowRepeatsOverManyChunks", 300, 60, 4, 4, Bgr, 1, 3},
    RowRunCase{"RgbaRunsOfThree", 33, 90, 4, 1, Rgb, 3, 1},
    RowRunCase{"OneRow", 5, 1, 3, 4, Bgr, 1, 1},
    RowRunCase{"OnePixelWideRunsOfTen", 1, 50, 1, 4, Rgb, 10, 1},
    // zlib shrinks equal rows about a thousandfold: 16 MB of them fill more
    // than one chunk.
    RowRunCase{"OneRunLongerThanAChunk", 2000, 2000, 4, 4, Bgr, 2000, 2},
    // Runs of a megabyte and more between single changed rows, the second
    // with some rows left over beyond whole blocks of 256 KiB.
    RowRunCase{"LongRunsOfEqualSteps", 100, 13924, 3, 4, Rgb, 3481, 1, true},
    RowRunCase{"LongRunsOfWideRows", 3001, 1200, 1, 1, Bgr, 400, 1, true}),
    [](const ::testing::TestParamInfo<RowRunCase>& run) { return std::string(run.param.Name); });

// The zlib stream of the rows filtered with Up, as zlib makes it in one call
// at the level and settings the writer keeps.
std::vector<std::uint8_t> DeflateUpFilteredRows(const TestRaster& raster, std::int32_t bytesPerPixel)
{
    const auto rowBytes = static_cast<std::size_t>(raster.Width) * static_cast<std::size_t>(bytesPerPixel);
    std::vector<std::uint8_t> filtered;
    for (std::int32_t y = 0; y < raster.Height; ++y) {
        const std::uint8_t* row = raster.Bytes.data() + y * raster.Stride;
        filtered.push_back(2);
        for (std::size_t i = 0; i < rowBytes; ++i)
            filtered.push_back(static_cast<std::uint8_t>(row[i] - (y > 0 ? row[i - static_cast<std::size_t>(raster.Stride)] : 0)));
    }
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_FILTERED), Z_OK);
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(filtered.size())));
    stream.next_in = filtered.data();
    stream.avail_in = static_cast<uInt>(filtered.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// An image too short for runs of rows to be copied feeds its repeated rows
// to zlib in small blocks, and must get exactly the stream zlib makes of all
// the rows at once: the same image data, byte for byte, as before the blocks
// were made small. Runs longer than a block, rows wider than one, and a
// height just short of the copies are the edges.
TEST(PngWriter, ShortImagesGetZlibsOwnStreamOfTheirRows)
{
    struct ShortCase {
        const char* Name;
        std::int32_t Width;
        std::int32_t Height;
        std::int32_t RunLength;
    };
    const ShortCase cases[] = {
        {"BarcodeSizeRunsOfTwoHundred", 444, 307, 200},
        {"RowsWiderThanABlock", 12000, 40, 13},
        {"EveryRowRepeatsTheFirst", 1000, 300, 300},
        {"JustShortOfCopiedRuns", 444, 784, 783},
    };
    TemporaryFolder folder;
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TestRaster raster = MakeRowRunRaster(RowRunCase{c.Name, c.Width, c.Height, 3, 4, Rgb, c.RunLength, 1});
        const auto path = folder.File(std::string(c.Name) + ".png");
        ASSERT_TRUE(WriteRaster(path, raster, Rgb));
        std::vector<std::uint8_t> imageData;
        for (const PngChunk& chunk : ReadPngChunks(ReadFileBytes(path)))
            if (chunk.Type == "IDAT")
                imageData.insert(imageData.end(), chunk.Data.begin(), chunk.Data.end());
        EXPECT_TRUE(imageData == DeflateUpFilteredRows(raster, 3)) << imageData.size() << " bytes of image data";
    }
}

// The clipboard's PNG comes from memory: it must be the file, but for the
// time of writing, also where long runs of rows are copied.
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
