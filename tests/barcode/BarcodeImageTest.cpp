#include "barcode/BarcodeImage.h"
#include "tests/support/HeapPeak.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

TEST(CreateBarcodeImage, StrideAndStates)
{
    BarcodeImage image{};
    ASSERT_TRUE(CreateBarcodeImage(&image, 444, 307));
    ASSERT_NE(image.Pixels, nullptr);
    // Pixels for the whole size: painting every column of every row reaches
    // the last pixel (and the sanitizer build sees no write past the block).
    EXPECT_TRUE(FillBar(image.Pixels, image.Width, image.Height, 0, image.Width));
    const std::uint8_t* last = image.Pixels + ImageStride(image.Width) * (image.Height - 1) + (image.Width - 1) * 3;
    EXPECT_EQ(last[0] | last[1] | last[2], 0);
    EXPECT_EQ(ImageStride(image.Width), 1332);
    EXPECT_EQ(ImageStride(image.Width) * image.Height, 408924);
    ReleaseBarcodeImage(&image);
    EXPECT_EQ(ImageStride(5), 16);
    EXPECT_EQ(ImageStride(4), 12);
}

// The flags of the mapping that holds address, from the kernel's own account
// of the process's memory; empty when no mapping holds it.
std::string MappingFlags(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(maps, line)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream header(line);
        if (header >> std::hex >> start >> dash >> end && dash == '-') {
            inside = start <= at && at < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line + " ";
    }
    return "";
}

// A raster of a few megabytes is first touched page by page; it asks for
// transparent huge pages, which the kernel marks on the mapping ("hg")
// whether or not it has any to spare. Linux-only: read from /proc.
TEST(CreateBarcodeImage, ALargeRasterAsksForHugePagesOnLinux)
{
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    BarcodeImage image{};
    ASSERT_TRUE(CreateBarcodeImage(&image, 2000, 1000));
    ASSERT_NE(image.Pixels, nullptr);
    const std::string flags = MappingFlags(image.Pixels);
    ReleaseBarcodeImage(&image);
    ASSERT_FALSE(flags.empty());
    EXPECT_NE(flags.find(" hg "), std::string::npos) << flags;
}

TEST(CreateBarcodeImage, ZeroOrHugeSizeLeavesNoPixels)
{
    struct Case {
        std::int32_t Width;
        std::int32_t Height;
    };
    for (const Case c : {Case{0, 10}, Case{10, 0}, Case{0, 0}, Case{-4, 10}, Case{2147483644, 2147483647},
                         Case{20000, 20000}}) {
        BarcodeImage image{};
        ASSERT_TRUE(CreateBarcodeImage(&image, c.Width, c.Height));
        EXPECT_EQ(image.Pixels, nullptr);
        EXPECT_EQ(image.Width, c.Width);
        EXPECT_EQ(image.Height, c.Height);
        ReleaseBarcodeImage(&image);
    }
}

TEST(ReleaseBarcodeImage, EmptiesAndIsRepeatable)
{
    BarcodeImage image{};
    EXPECT_TRUE(ReleaseBarcodeImage(&image));
    ASSERT_TRUE(CreateBarcodeImage(&image, 8, 8));
    EXPECT_TRUE(ReleaseBarcodeImage(&image));
    EXPECT_TRUE(ReleaseBarcodeImage(&image));
    EXPECT_EQ(image.Pixels, nullptr);
    EXPECT_EQ(image.MemoryDC, nullptr);
    EXPECT_EQ(image.Bitmap, nullptr);
    EXPECT_EQ(image.Width, 0);
    EXPECT_EQ(image.Height, 0);
    EXPECT_FALSE(ReleaseBarcodeImage(nullptr));
    EXPECT_FALSE(CreateBarcodeImage(nullptr, 4, 4));
}

static_assert(!std::is_copy_constructible_v<BarcodeImage> && !std::is_copy_assignable_v<BarcodeImage>,
              "two records of the same memory would free it twice");

// A record hands its memory over when moved, and frees what it held when
// replaced, re-created or ended: a raster of a few megabytes that stayed
// behind would show in the heap.
TEST(BarcodeImage, OwnsItsMemoryThroughMovesAndReplacement)
{
    constexpr std::int32_t Side = 1024;
    const std::int64_t start = HeapBytesInUse();
    {
        BarcodeImage first{};
        ASSERT_TRUE(CreateBarcodeImage(&first, Side, Side));
        ASSERT_NE(first.Pixels, nullptr);
        const std::int64_t one = HeapBytesInUse() - start;
        ASSERT_GE(one, static_cast<std::int64_t>(ImageBytes(Side, Side)));

        BarcodeImage second{};
        ASSERT_TRUE(CreateBarcodeImage(&second, Side, Side));
        const std::uint8_t* const pixels = second.Pixels;
        first = std::move(second);
        EXPECT_EQ(first.Pixels, pixels);
        EXPECT_EQ(first.Width, Side);
        EXPECT_EQ(second.Pixels, nullptr);
        EXPECT_EQ(second.MemoryDC, nullptr);
        EXPECT_EQ(second.Bitmap, nullptr);
        EXPECT_EQ(second.Width, 0);
        EXPECT_LT(HeapBytesInUse() - start, one + one / 2) << "the replaced raster was not freed";

        BarcodeImage third(std::move(first));
        EXPECT_EQ(third.Pixels, pixels);
        EXPECT_EQ(first.Pixels, nullptr);
        ASSERT_TRUE(CreateBarcodeImage(&third, Side, Side));
        EXPECT_LT(HeapBytesInUse() - start, one + one / 2) << "re-creating kept the old raster";

        auto& alias = third;
        third = std::move(alias);
        EXPECT_NE(third.Pixels, nullptr);
    }
    EXPECT_LT(HeapBytesInUse() - start, std::int64_t{1} << 20) << "the record's end freed nothing";
}

// A record over pixels owned elsewhere frees nothing of them.
TEST(BarcodeImage, ViewOfForeignPixelsFreesNothing)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(ImageStride(4) * 2), 0x5A);
    {
        BarcodeImage view{pixels.data(), nullptr, nullptr, 4, 2};
    }
    EXPECT_EQ(pixels, std::vector<std::uint8_t>(pixels.size(), 0x5A));
}

TEST(FillBar, PaintsOnlyTheGivenColumnsAndRows)
{
    std::vector<std::uint8_t> pixels(12 * 4, 0xFF);   // 4 x 4 image, rows of 12 bytes
    ASSERT_TRUE(FillBar(pixels.data(), 4, 3, 2, 4));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const bool inside = i / 12 < 3 && i % 12 >= 6;
        EXPECT_EQ(pixels[i], inside ? 0 : 0xFF) << "byte " << i;
    }
    std::vector<std::uint8_t> untouched(12 * 4, 0xFF);
    EXPECT_TRUE(FillBar(untouched.data(), 4, 3, 2, 2));
    EXPECT_TRUE(FillBar(untouched.data(), 4, 0, 0, 4));
    EXPECT_EQ(untouched, std::vector<std::uint8_t>(12 * 4, 0xFF));
    EXPECT_FALSE(FillBar(nullptr, 4, 1, 0, 1));
}

} // namespace
