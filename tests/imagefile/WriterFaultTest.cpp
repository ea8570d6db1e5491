/*
 * Drives the PNG, JPEG and Targa writers into failure and checks that they return false and leave
 * neither a new file nor a damaged older one. The parameterized tests take each writer in turn
 * from one table, while the tests of format limits and of four parallel writes pick its rows by
 * index. Two raster makers feed them: noise for large files, and a gradient that can still be
 * compared after JPEG compression. The thread tests judge their counts only after joining the
 * threads.
 */
#include "imagefile/ImageWriter.h"
#include "tests/imagefile/ImageFileReading.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <limits>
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

// The order matters: tests below take index 0 as PNG, 1 as JPEG and 2 as Targa. A new format
// belongs at the end.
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
    // The standard fixes this generator's sequence, so a seed gives the same noise in every run.
    std::mt19937 random(seed);
    for (auto& byte : raster.Bytes)
        byte = static_cast<std::uint8_t>(random());
    return raster;
}

bool WriteRaster(ImageWriter writer, const std::string& path, const TestRaster& raster)
{
    return writer(path.c_str(), ViewOfRaster(raster), ImageWriteOptions{99});
}

class WriterFault : public ::testing::TestWithParam<WriterCase> {};

struct UnwritableCase {
    const char* Name;
    bool NoFileName;
    bool NoPixels;
    std::int32_t Width;
    std::int32_t Height;
    std::int32_t BytesPerPixel;
    // Bytes from the start of one row to the next. Four pixels of 3 bytes need 12, so 11 makes
    // rows overlap. With half the largest 64-bit value, the fourth row would start at three times
    // that half, beyond the type's range.
    std::int64_t Stride;
};

// Views that describe no image a writer could read.
const UnwritableCase UnwritableViews[] = {
    {"no name", true, false, 4, 4, 3, 12},
    {"no pixels", false, true, 4, 4, 3, 12},
    {"width 0", false, false, 0, 4, 3, 12},
    {"height -1", false, false, 4, -1, 3, 12},
    {"0 bytes a pixel", false, false, 4, 4, 0, 12},
    {"5 bytes a pixel", false, false, 4, 4, 5, 20},
    {"rows overlap", false, false, 4, 4, 3, 11},
    {"negative stride", false, false, 4, 4, 3, -12},
    {"last row beyond any address", false, false, 4, 4, 3, std::numeric_limits<std::int64_t>::max() / 2},
};

TEST_P(WriterFault, RefusesAViewOfNoImageAndCreatesNothing)
{
    // A 4 by 4 image of 3 bytes a pixel takes 48 of these 64 bytes. The view with 5 bytes a pixel
    // would take 80, so it has to be refused before its pixels are read.
    const std::vector<std::uint8_t> pixels(64, 0x80);
    for (const auto& c : UnwritableViews) {
        // A fresh folder for each case ties a leftover file to the view that caused it.
        TemporaryFolder folder;
        const auto path = folder.File(std::string("refused") + GetParam().Extension);
        const RasterView view{c.NoPixels ? nullptr : pixels.data(), c.Width, c.Height, c.BytesPerPixel, c.Stride,
                              ChannelOrder::RedGreenBlue};
        EXPECT_FALSE(GetParam().Writer(c.NoFileName ? nullptr : path.c_str(), view, ImageWriteOptions{99})) << c.Name;
        EXPECT_TRUE(folder.Names().empty()) << c.Name;
    }
}

// Opening /dev/full succeeds and writing to it fails, so the writer must notice an error that may
// show up only when buffered bytes are flushed.
TEST_P(WriterFault, FullDeviceGivesFalse)
{
    const TestRaster raster = MakeNoiseRaster(200, 100, 1);
    EXPECT_FALSE(WriteRaster(GetParam().Writer, "/dev/full", raster));
}

TEST_P(WriterFault, MissingFolderGivesFalse)
{
    TemporaryFolder folder;
    const TestRaster raster = MakeTestRaster(20, 10, 3, 4);
    // Cleared so that a value left by an earlier call cannot pass for the writer's own. ENOENT
    // must also outlast whatever the writer does after the failed open.
    errno = 0;
    EXPECT_FALSE(WriteRaster(GetParam().Writer, folder.File("missing/image") + GetParam().Extension, raster));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(folder.Names().empty());
}

// The write runs in a child process so that the size limit stays there;
// the child reports through its exit status.
TEST_P(WriterFault, WriteCutShortByTheSizeLimitKeepsTheOlderFile)
{
    // The raster holds 600 * 400 * 3 = 720000 bytes of noise against a limit of 65536, so the
    // write breaks off part-way and not at its start.
    constexpr rlim_t SizeLimit = 64 * 1024;
    // Zero stands for the outcome the test wants, a writer that failed with EFBIG. The other codes
    // are distinct so that the parent can tell what went wrong.
    constexpr int WriterFailed = 0;
    constexpr int WriterSucceeded = 10;
    constexpr int WrongReason = 11;
    constexpr int SetupFailed = 12;

    TemporaryFolder folder;
    const std::string name = std::string("image") + GetParam().Extension;
    const auto path = folder.File(name);
    // At 5000 bytes the older file is below the size limit, and its varied pattern (7, 38, 69 and
    // so on) would show a partly overwritten or shortened file.
    std::vector<std::uint8_t> older(5000);
    for (std::size_t i = 0; i < older.size(); ++i)
        older[i] = static_cast<std::uint8_t>(i * 31 + 7);
    WriteFileBytes(path, older);
    const TestRaster raster = MakeNoiseRaster(600, 400, 2);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{SizeLimit, SizeLimit};
        // Passing the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write call fails with EFBIG instead and the writer gets to handle it.
        if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(SetupFailed);
        errno = 0;
        if (WriteRaster(GetParam().Writer, path, raster))
            _exit(WriterSucceeded);
        // _exit skips exit handlers and does not flush the stdio buffers copied from the parent,
        // so the parent's pending output is not printed twice.
        _exit(errno == EFBIG ? WriterFailed : WrongReason);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code means something only for a child that ended by itself; one killed by a signal
    // fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), WriterFailed) << "10: reported success, 11: errno is not EFBIG, 12: no limit";
    // The older bytes must be intact, and the names checked next show that no partial file stays
    // beside them.
    EXPECT_EQ(ReadFileBytes(path), older);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
}

// The name becomes part of each test's name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Formats, WriterFault, ::testing::ValuesIn(Writers),
                         [](const auto& test) { return std::string(test.param.Name); });

struct FormatLimitCase {
    const char* Name;
    const WriterCase& Format;
    std::int32_t Width;
    std::int32_t Height;
    std::int32_t BytesPerPixel;
    bool Written;
};

// What each format can hold, on both sides of its limits: PNG beyond
// libpng's default million pixels a row, libjpeg's red-green-blue input and
// 65500 pixels, the Targa header's 16-bit sizes and the 32-bit offset of its
// extension area. Nothing is left of a refused write, even where libjpeg
// refuses once the file is open.
TEST(WriterFormatLimits, RefusesWhatTheFormatCannotHoldAndCreatesNothing)
{
    const WriterCase& png = Writers[0];
    const WriterCase& jpeg = Writers[1];
    const WriterCase& targa = Writers[2];
    // In the last case the pixels alone take 65535 * 16385 * 4 = 4295163900 bytes, just over 2^32
    // = 4294967296. One row fewer gives 4294901760, which 32 bits could still hold.
    const FormatLimitCase cases[] = {
        // The format's own limit of 2^31 - 1, not libpng's default of a million.
        {"PNG wider than libpng's default limit", png, 1000001, 1, 1, true},
        {"JPEG of 1 byte a pixel", jpeg, 4, 4, 1, false},
        {"JPEG of 4 bytes a pixel", jpeg, 4, 4, 4, false},
        {"JPEG wider than it can describe", jpeg, 70000, 1, 3, false},
        {"JPEG as wide as it can describe", jpeg, 65500, 1, 3, true},
        {"JPEG taller than it can describe", jpeg, 1, 65501, 3, false},
        {"Targa wider than the header holds", targa, 65536, 1, 3, false},
        {"Targa taller than the header holds", targa, 1, 65536, 3, false},
        {"Targa as wide as the header holds", targa, 65535, 1, 3, true},
        // Refused from its size alone: the pixels behind the view are never read.
        {"Targa beyond the footer's reach", targa, 65535, 16385, 4, false},
    };
    // These 5000020 bytes cover every view except the last; the widest row, the PNG's, takes
    // 1000001 of them.
    const std::vector<std::uint8_t> pixels(1000004 * 5, 0x80);
    for (const auto& c : cases) {
        TemporaryFolder folder;
        const std::string name = std::string("image") + c.Format.Extension;
        const RasterView view{pixels.data(), c.Width, c.Height, c.BytesPerPixel,
                              std::int64_t{c.Width} * c.BytesPerPixel, ChannelOrder::RedGreenBlue};
        EXPECT_EQ(c.Format.Writer(folder.File(name).c_str(), view, ImageWriteOptions{99}), c.Written) << c.Name;
        EXPECT_EQ(folder.Names(), c.Written ? std::vector<std::string>{name} : std::vector<std::string>{}) << c.Name;
    }
}

// Compares three samples a pixel; a tolerance of 0 asks for equality. The size check comes first
// because the loops index the decoded pixels by the raster's size. Raster rows are Stride bytes
// apart, while decoded rows are packed at Width * 3.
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
    // Values run from 40 to 209 and rise by one every four pixels, starting again at 40 after 209.
    // With shift 0, the sample x = 8, y = 4, s = 1 is 40 + (2 + 1 + 30) % 170 = 73.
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
    // Widths of 320, 336, 352 and 368 and shifts of 0, 50, 100 and 150 make each image distinct,
    // so files swapped between threads would not compare equal.
    for (int i = 0; i < 4; ++i)
        rasters.push_back(MakeGradientRaster(320 + 16 * i, 240, 50 * i));

    // The paths are the same in each round, so later rounds write over the files of the round
    // before.
    for (int round = 0; round < Rounds; ++round) {
        std::vector<std::string> paths;
        for (int i = 0; i < 4; ++i)
            paths.push_back(folder.File("thread" + std::to_string(i) + formats[i]->Extension));
        std::atomic<int> succeeded{0};
        std::vector<std::thread> threads;
        // The index is captured by value because the loop changes it while the threads run.
        // Everything else is shared by reference and must stay alive until the joins.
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
    // Failures are counted here and compared after the join: a single write to /dev/full reported
    // as a success leaves the count below 40.
    std::thread failing([&] {
        for (int round = 0; round < Rounds; ++round)
            if (!WriteRaster(WriteJpegFile, "/dev/full", noise))
                ++failedAsExpected;
    });
    // Only this thread uses good.jpg, and it decodes the file after each write, so damage in one
    // round is not hidden by the next.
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
