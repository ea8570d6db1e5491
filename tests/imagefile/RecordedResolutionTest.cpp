#include "imagefile/ImageWriter.h"
#include "imagefile/RecordedResolution.h"
#include "tests/imagefile/ImageFileReading.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint8_t App0 = 0xE0;

struct ResolutionCase {
    double Dpi;
    std::uint32_t PixelsPerMetre;   // round(dpi / 0.0254)
};

const ResolutionCase ResolutionCases[] = {
    {72, 2835}, {300, 11811}, {600, 23622}, {1200, 47244}, {2400, 94488},
};

std::uint32_t ReadBigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
        bytes[at + 3];
}

bool WriteTestImage(ImageWriter writer, const std::string& path, double recordedDpi)
{
    const TestRaster raster = MakeTestRaster(61, 23, 3, 4);
    ImageWriteOptions options{99};
    options.RecordedDpi = recordedDpi;
    return writer(path.c_str(), ViewOfRaster(raster), options);
}

// The chunks without the creation time, which differs from one write to the
// next.
std::vector<PngChunk> ChunksWithoutTheTime(const std::string& path)
{
    std::vector<PngChunk> chunks;
    for (PngChunk& chunk : ReadPngChunks(ReadFileBytes(path))) {
        const std::string data(chunk.Data.begin(), chunk.Data.end());
        if (chunk.Type != "tEXt" || !data.starts_with(std::string("Creation Time", 14)))
            chunks.push_back(std::move(chunk));
    }
    return chunks;
}

TEST(RecordedResolution, PngStatesItInAPhysChunkBetweenTheTextAndTheImageData)
{
    TemporaryFolder folder;
    for (const ResolutionCase& c : ResolutionCases) {
        SCOPED_TRACE(c.Dpi);
        const auto path = folder.File("recorded.png");
        ASSERT_TRUE(WriteTestImage(WritePngFile, path, c.Dpi));

        const auto chunks = ReadPngChunks(ReadFileBytes(path));
        ASSERT_GE(chunks.size(), 8u);
        for (std::size_t i = 1; i <= 4; ++i)
            EXPECT_EQ(chunks[i].Type, "tEXt") << "chunk " << i;
        ASSERT_EQ(chunks[5].Type, "pHYs");
        ASSERT_EQ(chunks[5].Data.size(), 9u);
        EXPECT_EQ(ReadBigEndian32(chunks[5].Data, 0), c.PixelsPerMetre);
        EXPECT_EQ(ReadBigEndian32(chunks[5].Data, 4), c.PixelsPerMetre);
        EXPECT_EQ(chunks[5].Data[8], 1) << "unit: metre";
        EXPECT_EQ(chunks[6].Type, "IDAT");
    }
}

TEST(RecordedResolution, JpegStatesItAsTheJfifDensityInDotsPerInch)
{
    TemporaryFolder folder;
    for (const ResolutionCase& c : ResolutionCases) {
        SCOPED_TRACE(c.Dpi);
        const auto path = folder.File("recorded.jpg");
        ASSERT_TRUE(WriteTestImage(WriteJpegFile, path, c.Dpi));

        const auto segments = ReadJpegHeaderSegments(ReadFileBytes(path));
        ASSERT_GE(segments.size(), 2u);
        ASSERT_EQ(segments[1].Marker, App0);
        const auto dpi = static_cast<std::uint8_t>(static_cast<int>(c.Dpi) & 0xFF);
        const auto high = static_cast<std::uint8_t>(static_cast<int>(c.Dpi) >> 8);
        const std::vector<std::uint8_t> jfif = {'J', 'F', 'I', 'F', 0, 1, 1, 1, high, dpi, high, dpi, 0, 0};
        EXPECT_EQ(segments[1].Data, jfif);
    }
}

// The metadata texts hold the build's identity and the time of writing,
// which the writers' own tests check; here only their keywords count.
// The image data, whose compression may change, is left out.
std::vector<PngChunk> ChunksWithTextsMasked(const std::vector<std::uint8_t>& bytes)
{
    auto chunks = ReadPngChunks(bytes);
    std::erase_if(chunks, [](const PngChunk& chunk) { return chunk.Type == "IDAT"; });
    for (PngChunk& chunk : chunks)
        if (chunk.Type == "tEXt")
            chunk.Data.erase(std::find(chunk.Data.begin(), chunk.Data.end(), std::uint8_t{0}), chunk.Data.end());
    return chunks;
}

// Files the writers wrote from this very raster before a resolution could be
// recorded: unasked, today's writers must give the same bytes but for the
// metadata texts.
TEST(RecordedResolution, UnaskedTheFilesAreThoseWrittenBeforeTheChoiceExisted)
{
    TemporaryFolder folder;
    const std::string data = std::string(LUMISTRAND_TEST_DATA_DIR) + "/writers/";

    // The image data may be compressed otherwise, but must decode to the same
    // pixels; every other chunk stays as it was.
    ASSERT_TRUE(WriteTestImage(WritePngFile, folder.File("now.png"), 0));
    const auto pngBefore = ChunksWithTextsMasked(ReadFileBytes(data + "pattern-61x23.png"));
    const auto pngNow = ChunksWithTextsMasked(ReadFileBytes(folder.File("now.png")));
    const DecodedImage pixelsBefore = DecodePngFile(data + "pattern-61x23.png", 3);
    const DecodedImage pixelsNow = DecodePngFile(folder.File("now.png"), 3);
    ASSERT_TRUE(pixelsBefore.Ok);
    ASSERT_TRUE(pixelsNow.Ok);
    EXPECT_EQ(pixelsNow.Pixels, pixelsBefore.Pixels);
    ASSERT_EQ(pngNow.size(), pngBefore.size());
    ASSERT_EQ(pngNow.size(), 6u);   // header, four texts, end
    for (std::size_t i = 0; i < pngNow.size(); ++i) {
        EXPECT_EQ(pngNow[i].Type, pngBefore[i].Type) << "chunk " << i;
        EXPECT_EQ(pngNow[i].Data, pngBefore[i].Data) << "chunk " << i << " " << pngNow[i].Type;
    }

    ASSERT_TRUE(WriteTestImage(WriteJpegFile, folder.File("now.jpg"), 0));
    const auto jpegBefore = ReadFileBytes(data + "pattern-61x23.jpg");
    const auto jpegNow = ReadFileBytes(folder.File("now.jpg"));
    const auto segmentsBefore = ReadJpegHeaderSegments(jpegBefore);
    const auto segmentsNow = ReadJpegHeaderSegments(jpegNow);
    ASSERT_GE(segmentsNow.size(), 3u);
    ASSERT_GE(segmentsBefore.size(), 3u);
    EXPECT_EQ(segmentsNow[0].Marker, segmentsBefore[0].Marker);
    EXPECT_EQ(segmentsNow[1].Marker, segmentsBefore[1].Marker);
    EXPECT_EQ(segmentsNow[1].Data, segmentsBefore[1].Data) << "the JFIF segment";
    EXPECT_EQ(segmentsNow[2].Marker, segmentsBefore[2].Marker) << "the comment";
    EXPECT_EQ(JpegBytesFromFirstTable(jpegNow), JpegBytesFromFirstTable(jpegBefore));
}

// Unasked, nothing is stated: the file with the resolution is the file
// without it plus the pHYs chunk, or with the JFIF density set, and nothing
// else; the writers' own tests pin the file without it.
TEST(RecordedResolution, IsTheOnlyDifferenceFromAFileWithoutIt)
{
    TemporaryFolder folder;
    const auto plainPng = folder.File("plain.png");
    const auto recordedPng = folder.File("recorded.png");
    ASSERT_TRUE(WriteTestImage(WritePngFile, plainPng, 0));
    ASSERT_TRUE(WriteTestImage(WritePngFile, recordedPng, 300));
    auto recordedChunks = ChunksWithoutTheTime(recordedPng);
    const auto plainChunks = ChunksWithoutTheTime(plainPng);
    ASSERT_EQ(recordedChunks.size(), plainChunks.size() + 1);
    recordedChunks.erase(recordedChunks.begin() + 4);   // IHDR, three texts, pHYs
    for (std::size_t i = 0; i < plainChunks.size(); ++i) {
        EXPECT_EQ(recordedChunks[i].Type, plainChunks[i].Type) << "chunk " << i;
        EXPECT_EQ(recordedChunks[i].Data, plainChunks[i].Data) << "chunk " << i;
    }

    const auto plainJpeg = folder.File("plain.jpg");
    const auto recordedJpeg = folder.File("recorded.jpg");
    ASSERT_TRUE(WriteTestImage(WriteJpegFile, plainJpeg, 0));
    ASSERT_TRUE(WriteTestImage(WriteJpegFile, recordedJpeg, 300));
    const auto plainBytes = ReadFileBytes(plainJpeg);
    auto recordedBytes = ReadFileBytes(recordedJpeg);
    ASSERT_EQ(recordedBytes.size(), plainBytes.size());
    // SOI, then APP0 whose density unit and two densities sit 11 to 15
    // bytes after its marker; the comment's time is masked in both.
    const std::vector<std::uint8_t> unrecordedDensity = {0, 0, 1, 0, 1};
    std::copy(unrecordedDensity.begin(), unrecordedDensity.end(), recordedBytes.begin() + 2 + 11);
    EXPECT_EQ(JpegBytesFromFirstTable(recordedBytes), JpegBytesFromFirstTable(plainBytes));
    EXPECT_EQ(std::vector<std::uint8_t>(recordedBytes.begin(), recordedBytes.begin() + 20),
              std::vector<std::uint8_t>(plainBytes.begin(), plainBytes.begin() + 20));
}

TEST(RecordedResolution, ConvertsWithinWhatTheFieldsHold)
{
    EXPECT_FALSE(RecordsResolution(0));
    EXPECT_FALSE(RecordsResolution(-300));
    EXPECT_FALSE(RecordsResolution(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(RecordsResolution(std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(RecordsResolution(0.001));

    const struct {
        double Dpi;
        std::uint32_t PixelsPerMetre;
        std::uint16_t DotsPerInch;
    } cases[] = {
        {96, 3780, 96},
        {203.4, 8008, 203},
        {203.5, 8012, 204},
        {0.001, 1, 1},                // never a resolution of 0, which would state none
        {3000, 118110, 3000},
        {1e6, 39370079, 65535},       // beyond the 16-bit JFIF field
        {1e12, 2147483647, 65535},    // beyond the signed 32-bit fields
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PixelsPerMetre(c.Dpi), c.PixelsPerMetre) << c.Dpi;
        EXPECT_EQ(JfifDotsPerInch(c.Dpi), c.DotsPerInch) << c.Dpi;
    }
}

} // namespace
