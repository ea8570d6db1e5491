#include "barcode/Ean13.h"
#include "barcode/RenderBarcode.h"
#include "imagefile/SaveImageFile.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One value for every first digit (each selects its own parity pattern),
// and the extremes.
const char* const Values[] = {
    "012345678901", "123456789012", "234567890123", "345678901234", "400638133393", "590123412345",
    "678901234567", "789012345678", "890123456789", "978020137962", "000000000000", "999999999999",
};

struct Setting {
    double Dpi;
    double ZoomPercent;
};

// Every setting keeps a module at 1.5 pixels or more.
const Setting Settings[] = {
    {150, 100}, {203, 100}, {300, 100}, {300, 75}, {72, 250}, {600, 50}, {1200, 30},
};

std::string WithCheckDigit(const char* value)
{
    Ean13Symbol symbol{};
    EncodeEan13(value, &symbol);
    return std::string(symbol.Digits.begin(), symbol.Digits.end());
}

TEST(ZbarRoundTrip, TargaFilesReadBackAsTheRightDigits)
{
    TemporaryFolder folder;
    int n = 0;
    for (const char* value : Values) {
        // Each value at three of the settings, in turn, to keep the run short.
        for (int k = 0; k < 3; ++k, ++n) {
            const Setting& s = Settings[static_cast<std::size_t>(n) % std::size(Settings)];
            SCOPED_TRACE(std::string(value) + " at " + std::to_string(s.Dpi) + " dpi, zoom " +
                         std::to_string(s.ZoomPercent));
            BarcodeImage image{};
            ASSERT_TRUE(RenderBarcode(&image, value, 31.35 * s.ZoomPercent * 0.01, 22.85 * s.ZoomPercent * 0.01, s.Dpi));
            const std::string path = folder.File("symbol" + std::to_string(n) + ".tga");
            ASSERT_TRUE(SaveImageFile(path.c_str(), MakeRasterView(image), ImageWriteOptions{99}));
            ReleaseBarcodeImage(&image);
            EXPECT_EQ(ReadEan13WithZbar(path), WithCheckDigit(value));
        }
    }
}

struct ReductionSetting {
    double Dpi;
    double ZoomPercent;
    double ReductionMm;
};

// Narrowed bars, by the amounts print gain calls for (up to about a third of
// a module), still read as the same digits.
TEST(ZbarRoundTrip, NarrowedBarsReadBackAsTheRightDigits)
{
    const ReductionSetting settings[] = {
        {300, 100, 0.05}, {300, 100, 0.1}, {600, 100, 0.12}, {600, 80, 0.06}, {203, 150, 0.15}, {1200, 50, 0.05},
    };
    TemporaryFolder folder;
    int n = 0;
    for (const auto& s : settings) {
        const char* value = Values[static_cast<std::size_t>(n) % std::size(Values)];
        SCOPED_TRACE(std::string(value) + " at " + std::to_string(s.Dpi) + " dpi, zoom " +
                     std::to_string(s.ZoomPercent) + ", reduction " + std::to_string(s.ReductionMm));
        BarcodeImage image{};
        ASSERT_TRUE(RenderBarcodeWithReduction(&image, value, 31.35 * s.ZoomPercent * 0.01,
                                               22.85 * s.ZoomPercent * 0.01, s.Dpi, s.ReductionMm));
        const std::string path = folder.File("narrow" + std::to_string(n++) + ".png");
        ASSERT_TRUE(SaveImageFile(path.c_str(), MakeRasterView(image), ImageWriteOptions{99}));
        ReleaseBarcodeImage(&image);
        EXPECT_EQ(ReadEan13WithZbar(path), WithCheckDigit(value));
    }
}

} // namespace
