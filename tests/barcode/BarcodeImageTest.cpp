#include "barcode/BarcodeImage.h"

#include <gtest/gtest.h>

#include <cstdint>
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
