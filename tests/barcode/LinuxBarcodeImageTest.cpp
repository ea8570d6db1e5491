// What the raster's memory looks like from the kernel and the C library's
// allocator: Linux-only, read from /proc and glibc's figures.
#include "barcode/BarcodeImage.h"
#include "tests/support/HeapPeak.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace {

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

} // namespace
