/*
 * Checks how the path's extension picks the image writer, which sizes each format takes, and what
 * a save refuses. The lookup and the size limits are tested without touching the disk; whole saves
 * run in a temporary folder, where the files left behind and their bytes show the outcome. The
 * remaining tests cover what feeds a save: the view made of a barcode image, and the software and
 * time texts.
 */
#include "imagefile/SaveImageFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(SaveImageFile, DispatchesByExtensionInAnyLetterCase)
{
    EXPECT_EQ(FindImageWriter("a.tga"), &WriteTgaFile);
    EXPECT_EQ(FindImageWriter("/x/y.TGA"), &WriteTgaFile);
    EXPECT_EQ(FindImageWriter("b.Tga"), &WriteTgaFile);
}

TEST(SaveImageFile, FitsImageFormatKnowsEachFormatsLargestSide)
{
    struct Case {
        const char* Name;
        std::int32_t Width, Height;
        bool Fits;
    };
    // Each side is held to the limit by itself: 65536 x 1 fails for TGA although it has few
    // pixels. A name of no known format fits nothing, not even 1 x 1.
    const Case cases[] = {
        {"a.tga", 65535, 65535, true},  {"a.TGA", 65536, 1, false},     {"a.tga", 1, 65536, false},
        {"a.jpg", 65500, 65500, true},  {"a.jpeg", 65501, 1, false},    {"a.JPG", 1, 65501, false},
        {"a.png", 2147483647, 2147483647, true},                        {"a.tif", 1, 1, false},
        {nullptr, 1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitsImageFormat(c.Name, c.Width, c.Height), c.Fits)
            << (c.Name ? c.Name : "null") << " " << c.Width << " x " << c.Height;
}

TEST(SaveImageFile, UnknownExtensionsTouchNothing)
{
    TemporaryFolder folder;
    const std::vector<std::uint8_t> pixels(12, 0);
    const RasterView view{pixels.data(), 1, 1, 3, 4, ChannelOrder::RedGreenBlue};
    // Only a whole extension at the very end counts: a trailing space, one more letter or a dot in
    // a folder's name must find no writer.
    for (const char* name : {"a.jpe", "a.tif", "a.png.bak", "a.", "noextension", "my.files/code", "a.tga ", "a.tgax"}) {
        const std::string path = folder.File(name);
        EXPECT_EQ(FindImageWriter(path.c_str()), nullptr) << name;
        EXPECT_FALSE(SaveImageFile(path.c_str(), view, ImageWriteOptions{99})) << name;
    }
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_FALSE(SaveImageFile(nullptr, view, ImageWriteOptions{99}));
    // Here the extension is known, so it is the null pixels that must stop the save, and before a
    // file is created.
    EXPECT_FALSE(SaveImageFile(folder.File("a.tga").c_str(), RasterView{nullptr, 1, 1, 3, 4, view.Order},
                               ImageWriteOptions{99}));
    EXPECT_TRUE(folder.Names().empty());
}

TEST(SaveImageFile, PassesTheArgumentsThroughToTheWriter)
{
    TemporaryFolder folder;
    const std::vector<std::uint8_t> pixels = {10, 20, 30, 0};
    const std::string path = folder.File("a.TGA");
    ASSERT_TRUE(SaveImageFile(path.c_str(), RasterView{pixels.data(), 1, 1, 3, 4, ChannelOrder::BlueGreenRed},
                              ImageWriteOptions{99}));
    const auto bytes = ReadFileBytes(path);
    // 18 bytes of header, 3 of pixel, 495 of extension area and 26 of footer.
    ASSERT_EQ(bytes.size(), 542u);
    EXPECT_EQ(bytes[18], 10);   // the channel order reached the writer

    // So did the quality: at the lowest, the sharp pattern takes far fewer bytes.
    const TestRaster pattern = MakeTestRaster(64, 64, 3, 4);
    ASSERT_TRUE(SaveImageFile(folder.File("low.jpg").c_str(), ViewOfRaster(pattern), ImageWriteOptions{1}));
    ASSERT_TRUE(SaveImageFile(folder.File("high.jpg").c_str(), ViewOfRaster(pattern), ImageWriteOptions{100}));
    EXPECT_LT(ReadFileBytes(folder.File("low.jpg")).size() * 2, ReadFileBytes(folder.File("high.jpg")).size());
}

// The renderer's image is blue first, with rows padded to whole words.
TEST(RasterView, OfABarcodeImage)
{
    std::uint8_t byte = 0;
    const RasterView view = MakeRasterView(BarcodeImage{&byte, nullptr, nullptr, 5, 2});
    EXPECT_EQ(view.Pixels, &byte);
    EXPECT_EQ(view.Width, 5);
    EXPECT_EQ(view.Height, 2);
    EXPECT_EQ(view.BytesPerPixel, 3);
    // 5 pixels of 3 bytes make 15, rounded up to the next multiple of 4.
    EXPECT_EQ(view.Stride, 16);
    EXPECT_EQ(view.Order, ChannelOrder::BlueGreenRed);
    EXPECT_TRUE(IsWritableRaster(view));
    EXPECT_FALSE(IsWritableRaster(MakeRasterView(BarcodeImage{})));
}

TEST(Metadata, SoftwareTextAndCreationTime)
{
    EXPECT_STREQ(SoftwareText, "Lumistrand" LUMISTRAND_PROJECT_VERSION);
    EXPECT_EQ(std::string(SoftwareText), std::string(ProductName) + ProductVersion);
    std::tm utc{};
    // std::tm counts years from 1900 and months from 0, so month 0 must come out as 01.
    utc.tm_year = 2026 - 1900;
    utc.tm_mon = 0;
    utc.tm_mday = 5;
    utc.tm_hour = 8;
    utc.tm_min = 15;
    EXPECT_EQ(FormatCreationTime(utc), "2026-01-05 08:15:00");
    EXPECT_EQ(FormatCreationTime(CurrentUtcTime()).size(), 19u);
}

} // namespace
