// The recorded resolution as Linux's readers see it: pngcheck and jpeginfo
// find the files sound, ImageMagick reads the dpi.
#include "imagefile/ImageWriter.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Whether ImageMagick, which nobody here wrote, reads the resolution as the
// dpi across and down. PNG holds whole pixels per metre, so within half of
// one of those (0.0127 dpi), and ImageMagick prints two decimals.
::testing::AssertionResult IdentifiesAsDpi(const std::string& path, double dpi)
{
    constexpr double Tolerance = 0.5 * 0.0254 + 0.005;
    std::string output;
    if (RunCommand("identify -units PixelsPerInch -format '%x %y' " + ShellQuote(path) + " 2>&1", &output) != 0)
        return ::testing::AssertionFailure() << "identify failed: " << output;
    double x = 0;
    double y = 0;
    if (std::sscanf(output.c_str(), "%lf %lf", &x, &y) != 2 || std::fabs(x - dpi) > Tolerance ||
        std::fabs(y - dpi) > Tolerance)
        return ::testing::AssertionFailure() << "identify reads \"" << output << "\" for " << dpi << " dpi";
    return ::testing::AssertionSuccess();
}

bool WriteTestImage(ImageWriter writer, const std::string& path, double recordedDpi)
{
    const TestRaster raster = MakeTestRaster(61, 23, 3, 4);
    ImageWriteOptions options{99};
    options.RecordedDpi = recordedDpi;
    return writer(path.c_str(), ViewOfRaster(raster), options);
}

// The chunks' and segments' order is read in RecordedResolutionTest.cpp;
// pngcheck and jpeginfo tell that the files are sound by their exit status.
TEST(RecordedResolution, ReadersFindTheFilesSoundAndReadTheDpi)
{
    const struct {
        const char* Name;
        ImageWriter Writer;
        const char* Checker;
    } formats[] = {
        {"recorded.png", WritePngFile, "pngcheck -v "},
        {"recorded.jpg", WriteJpegFile, "jpeginfo -c "},
    };
    TemporaryFolder folder;
    for (const auto& format : formats) {
        for (const double dpi : {72.0, 300.0, 600.0, 1200.0, 2400.0}) {
            SCOPED_TRACE(testing::Message() << format.Name << " " << dpi);
            const auto path = folder.File(format.Name);
            ASSERT_TRUE(WriteTestImage(format.Writer, path, dpi));
            std::string report;
            EXPECT_EQ(RunCommand(format.Checker + ShellQuote(path), &report), 0) << report;
            EXPECT_TRUE(IdentifiesAsDpi(path, dpi));
        }
    }
}

} // namespace
