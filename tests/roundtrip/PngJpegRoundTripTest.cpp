/*
 * Renders EAN-13 symbols at several resolutions and zooms, saves each as PNG and as JPEG, and
 * checks both files two ways: zbar must read the 13 digits back, and pngcheck or jpeginfo must
 * accept the file. Both tools have to be installed, since a command that cannot start does not
 * return 0.
 */
#include "barcode/RenderBarcode.h"
#include "imagefile/SaveImageFile.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr double DefaultWidthMm = 31.35;
constexpr double DefaultHeightMm = 22.85;
constexpr std::int32_t SaveQuality = 99;

// Valid EAN-13 numbers, check digit last.
const char* const Values[] = {"5901234123457", "4006381333931", "9780306406157", "0012345678905", "8712345678906"};

struct Resolution {
    double Dpi;
    double ZoomPercent;
};

class PngJpegRoundTrip : public ::testing::TestWithParam<Resolution> {};

// Every module is at least about 1.5 pixels wide in these settings, which
// any decoder should manage.
TEST_P(PngJpegRoundTrip, DecodersReadTheNumberBack)
{
    const Resolution r = GetParam();
    TemporaryFolder folder;
    for (const char* value : Values) {
        BarcodeImage image{};
        // Drops the check digit, so the renderer has to supply it: 5901234123457 goes in as
        // 590123412345 and must read back with its 7.
        const std::string data(value, 12);
        ASSERT_TRUE(RenderBarcode(&image, data.c_str(), DefaultWidthMm * r.ZoomPercent * 0.01,
                                  DefaultHeightMm * r.ZoomPercent * 0.01, r.Dpi))
            << value;
        for (const char* extension : {".png", ".jpg"}) {
            const auto path = folder.File(data + extension);
            const bool saved = SaveImageFile(path.c_str(), MakeRasterView(image), ImageWriteOptions{SaveQuality});
            EXPECT_TRUE(saved) << path;
            if (!saved)
                continue;
            EXPECT_EQ(ReadEan13WithZbar(path), value) << path;
            std::string output;
            const std::string check = std::string(extension) == ".png" ? "pngcheck -q " : "jpeginfo -c ";
            // Folding stderr into the output puts the tool's own complaint into the failure
            // message.
            EXPECT_EQ(RunCommand(check + ShellQuote(path) + " 2>&1", &output), 0) << path << ": " << output;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, PngJpegRoundTrip, ::testing::Values(
    Resolution{150, 100}, Resolution{200, 75}, Resolution{300, 100}, Resolution{600, 50}, Resolution{1200, 200}),
    [](const auto& test) {
        // Test names may hold only letters, digits and underscores, so the doubles are cut to
        // whole numbers, as in 150dpi_100percent.
        return std::to_string(static_cast<int>(test.param.Dpi)) + "dpi_" +
               std::to_string(static_cast<int>(test.param.ZoomPercent)) + "percent";
    });

} // namespace
