#include "imagefile/ImageWriter.h"
#include "tests/imagefile/ImageFileReading.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct WriterCase {
    const char* Name;
    ImageWriter Writer;
    const char* Extension;
};

const WriterCase Writers[] = {
    {"PNG", WritePngFile, ".png"},
    {"JPEG", WriteJpegFile, ".jpg"},
    {"Targa", WriteTgaFile, ".tga"},
};

// Noise compresses badly, so every format gives a file far larger than the
// size limit below.
TestRaster MakeNoiseRaster(std::int32_t width, std::int32_t height, unsigned seed)
{
    TestRaster raster = MakeTestRaster(width, height, 3, 4);
    std::mt19937 random(seed);
    for (auto& byte : raster.Bytes)
        byte = static_cast<std::uint8_t>(random());
    return raster;
}

bool WriteRaster(ImageWriter writer, const std::string& path, const TestRaster& raster)
{
    return writer(path.c_str(), raster.Width, raster.Height, raster.BytesPerPixel, raster.Bytes.data(), 99,
                  raster.Alignment, false);
}

class WriterFault : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WriterFault, FullDeviceGivesFalse)
{
    const TestRaster raster = MakeNoiseRaster(200, 100, 1);
    EXPECT_FALSE(WriteRaster(GetParam().Writer, "/dev/full", raster));
}

TEST_P(WriterFault, MissingFolderGivesFalse)
{
    TemporaryFolder folder;
    const TestRaster raster = MakeTestRaster(20, 10, 3, 4);
    errno = 0;
    EXPECT_FALSE(WriteRaster(GetParam().Writer, folder.File("missing/image") + GetParam().Extension, raster));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(folder.Names().empty());
}

// The write runs in a child process so that the size limit stays there;
// the child reports through its exit status.
TEST_P(WriterFault, WriteCutShortByTheSizeLimitKeepsTheOlderFile)
{
    constexpr rlim_t SizeLimit = 64 * 1024;
    constexpr int WriterFailed = 0;
    constexpr int WriterSucceeded = 10;
    constexpr int WrongReason = 11;
    constexpr int SetupFailed = 12;

    TemporaryFolder folder;
    const std::string name = std::string("image") + GetParam().Extension;
    const auto path = folder.File(name);
    std::vector<std::uint8_t> older(5000);
    for (std::size_t i = 0; i < older.size(); ++i)
        older[i] = static_cast<std::uint8_t>(i * 31 + 7);
    WriteFileBytes(path, older);
    const TestRaster raster = MakeNoiseRaster(600, 400, 2);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{SizeLimit, SizeLimit};
        if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(SetupFailed);
        errno = 0;
        if (WriteRaster(GetParam().Writer, path, raster))
            _exit(WriterSucceeded);
        _exit(errno == EFBIG ? WriterFailed : WrongReason);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), WriterFailed) << "10: reported success, 11: errno is not EFBIG, 12: no limit";
    EXPECT_EQ(ReadFileBytes(path), older);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
}

INSTANTIATE_TEST_SUITE_P(Formats, WriterFault, ::testing::ValuesIn(Writers),
                         [](const auto& test) { return std::string(test.param.Name); });

bool SameImage(const DecodedImage& image, const TestRaster& raster, int tolerance)
{
    if (!image.Ok || image.Width != raster.Width || image.Height != raster.Height)
        return false;
    for (std::int32_t y = 0; y < raster.Height; ++y)
        for (std::int32_t x = 0; x < raster.Width * 3; ++x) {
            const int expected = raster.Bytes[static_cast<std::size_t>(y * raster.Stride + x)];
            const int actual = image.Pixels[static_cast<std::size_t>(y * raster.Width * 3 + x)];
            if (std::abs(actual - expected) > tolerance)
                return false;
        }
    return true;
}

// Smooth content, so that a JPEG of it can be compared pixel by pixel.
TestRaster MakeGradientRaster(std::int32_t width, std::int32_t height, int shift)
{
    TestRaster raster = MakeTestRaster(width, height, 3, 4);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            for (std::int32_t s = 0; s < 3; ++s)
                raster.Bytes[static_cast<std::size_t>(y * raster.Stride + x * 3 + s)] =
                    static_cast<std::uint8_t>(40 + (x / 4 + y / 4 + s * 30 + shift) % 170);
    return raster;
}

// Two PNG and two JPEG writes at once, each of its own image, repeatedly.
TEST(ConcurrentWriters, FourWritesAtOnceGiveFourCorrectFiles)
{
    constexpr int Rounds = 8;
    constexpr int JpegTolerance = 12;
    TemporaryFolder folder;
    const WriterCase* formats[] = {&Writers[0], &Writers[0], &Writers[1], &Writers[1]};
    std::vector<TestRaster> rasters;
    for (int i = 0; i < 4; ++i)
        rasters.push_back(MakeGradientRaster(320 + 16 * i, 240, 50 * i));

    for (int round = 0; round < Rounds; ++round) {
        std::vector<std::string> paths;
        for (int i = 0; i < 4; ++i)
            paths.push_back(folder.File("thread" + std::to_string(i) + formats[i]->Extension));
        std::atomic<int> succeeded{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&, i] {
                if (WriteRaster(formats[i]->Writer, paths[static_cast<std::size_t>(i)], rasters[static_cast<std::size_t>(i)]))
                    ++succeeded;
            });
        for (auto& thread : threads)
            thread.join();
        ASSERT_EQ(succeeded.load(), 4) << "round " << round;
        for (std::size_t i = 0; i < 4; ++i) {
            const bool png = formats[i] == &Writers[0];
            const DecodedImage image = png ? DecodePngFile(paths[i], 3) : DecodeJpegFile(paths[i]);
            EXPECT_TRUE(SameImage(image, rasters[i], png ? 0 : JpegTolerance)) << paths[i] << " round " << round;
        }
    }
}

// A failing JPEG write on one thread must not disturb a good one on another:
// each write has its own place to return to from a library error.
TEST(ConcurrentWriters, FailingJpegWriteLeavesAnotherThreadsWriteAlone)
{
    constexpr int Rounds = 40;
    constexpr int JpegTolerance = 12;
    TemporaryFolder folder;
    const TestRaster good = MakeGradientRaster(320, 240, 0);
    const TestRaster noise = MakeNoiseRaster(320, 240, 3);
    std::atomic<int> failedAsExpected{0};
    std::atomic<int> goodWrites{0};
    std::thread failing([&] {
        for (int round = 0; round < Rounds; ++round)
            if (!WriteRaster(WriteJpegFile, "/dev/full", noise))
                ++failedAsExpected;
    });
    std::thread writing([&] {
        for (int round = 0; round < Rounds; ++round)
            if (WriteRaster(WriteJpegFile, folder.File("good.jpg"), good) &&
                SameImage(DecodeJpegFile(folder.File("good.jpg")), good, JpegTolerance))
                ++goodWrites;
    });
    failing.join();
    writing.join();
    EXPECT_EQ(failedAsExpected.load(), Rounds);
    EXPECT_EQ(goodWrites.load(), Rounds);
}

} // namespace
