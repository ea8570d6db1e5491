// The output image saved and read back by zbarimg, a Linux reader.
#include "settings/OutputImage.h"

#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

BarcodeSettings MakeSettings(const char* value, double widthMm, double heightMm, double zoomPercent,
                             double imageDpi, double screenDpi)
{
    return {value, widthMm, heightMm, zoomPercent, imageDpi, screenDpi};
}

TEST(OutputImage, SavedFileReadsBackAsTheValue)
{
    TemporaryFolder folder;
    BarcodeImage image{};
    // The value has 12 digits; the reader must return 13, with the check digit 1 added.
    const BarcodeSettings settings = MakeSettings("400638133393", 31.35, 22.85, 100, 300, 72);
    ASSERT_TRUE(RenderOutputImage(settings, &image));
    for (const char* name : {"a.png", "a.jpg", "a.tga"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(SaveOutputImage(folder.File(name).c_str(), image, settings));
        // Targa is only checked for having been written with some content; the decoder is asked
        // about PNG and JPEG.
        if (std::strcmp(name, "a.tga") != 0)
            EXPECT_EQ(ReadEan13WithZbar(folder.File(name)), "4006381333931");
        else
            EXPECT_FALSE(ReadFileBytes(folder.File(name)).empty());
    }
    // The extension decides the format, and one without a writer must make the save fail, even
    // though the image itself is good.
    EXPECT_FALSE(SaveOutputImage(folder.File("a.gif").c_str(), image, settings));
}

} // namespace
