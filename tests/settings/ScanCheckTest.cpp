#include "settings/ScanCheck.h"

#include "imagefile/SaveImageFile.h"
#include "settings/OutputImage.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr const char* Value = "012345678901";
constexpr const char* Digits = "0123456789012";

BarcodeSettings MakeSettings(double zoomPercent, double dpi, double reductionMm = 0.0)
{
    BarcodeSettings settings{Value, StartWidthMm, StartHeightMm, zoomPercent, dpi, StartScreenDpi};
    settings.BarWidthReductionMm = reductionMm;
    return settings;
}

BarcodeSettings MakeSizedSettings(double widthMm, double heightMm, double dpi)
{
    return BarcodeSettings{Value, widthMm, heightMm, StartZoomPercent, dpi, StartScreenDpi};
}

struct ScanCase {
    const char* Name;
    double WidthMm;
    double HeightMm;
    double ZoomPercent;
    double Dpi;
    double ReductionMm;
    bool Scans;
    bool ZbarAgrees;   // false where zbar reads some settings of this kind and not others
};

constexpr double W = StartWidthMm;
constexpr double H = StartHeightMm;

// Module widths from under one pixel to many; a whole pixel reads however
// narrow. Between 1.5 and about 2.2 pixels zbar misses a value here and
// there that zxing-cpp reads; those settings are left out of the comparison.
// Short bars, wide symbols and coarse resolutions are read where a scanner
// reads them, in the rows above the digits: the middle of such an image lies
// in the digits. zbar wants three lines before it reports an EAN, and so
// three rows clear of the digits pass, two do not.
const ScanCase ScanCases[] = {
    {"defaults, 3.898 pixels", W, H, 100, 300, 0.0, true, true},
    {"150 dpi, 1.949 pixels", W, H, 100, 150, 0.0, true, true},
    {"600 dpi at 50 %, 3.898 pixels", W, H, 50, 600, 0.0, true, true},
    {"1200 dpi at 30 %, 4.677 pixels", W, H, 30, 1200, 0.0, true, true},
    {"72 dpi at 250 %, 2.339 pixels", W, H, 250, 72, 0.0, true, true},
    {"whole 1-pixel modules at 96 dpi", W, H, 80, 96, 0.0, true, true},
    {"defaults, bars 0.1 mm narrower", W, H, 100, 300, 0.1, true, true},
    {"1.364 pixels: read here, refused by the figures", W, H, 35, 300, 0.0, false, false},
    {"72 dpi, 0.935 pixels", W, H, 100, 72, 0.0, false, true},
    {"300 dpi at 25 %, 0.974 pixels", W, H, 25, 300, 0.0, false, true},
    {"bars 2 mm tall", W, 2, 100, 300, 0.0, true, true},
    {"bars 0.5 mm tall", W, 0.5, 100, 300, 0.0, true, true},
    {"bars 0.2 mm tall: 3 rows above the digits", W, 0.2, 100, 300, 0.0, true, true},
    {"bars 0.1 mm tall: 2 rows above the digits", W, 0.1, 100, 300, 0.0, false, true},
    {"bars 0.106 mm tall at 600 dpi: 3 rows", W, 0.106, 100, 600, 0.0, true, true},
    {"bars 0.063 mm tall at 600 dpi: 2 rows", W, 0.063, 100, 600, 0.0, false, true},
    {"2 clear rows and a third the digits' tops touch: zbar reads some", 26.4, 0.423, 100, 150, 0.0, false, false},
    {"no bars above the digits", W, 0, 100, 300, 0.0, false, true},
    {"200 mm wide, bars 5 mm tall", 200, 5, 100, 300, 0.0, true, true},
    {"200 mm wide, bars 0.2 mm tall", 200, 0.2, 100, 300, 0.0, true, true},
    {"200 mm wide, bars 0.1 mm tall", 200, 0.1, 100, 300, 0.0, false, true},
    {"100 mm wide at 72 dpi, bars 1 mm tall", 100, 1, 100, 72, 0.0, true, true},
    {"100 mm wide at 72 dpi, bars 0.5 mm tall", 100, 0.5, 100, 72, 0.0, false, true},
    {"1000 mm wide at 10 dpi", 1000, H, 100, 10, 0.0, true, true},
    {"1000 mm wide at 12 dpi, bars 5 mm tall", 1000, 5, 100, 12, 0.0, true, true},
    {"1000 mm wide at 10 dpi, bars 5 mm tall", 1000, 5, 100, 10, 0.0, false, true},
    {"1000 mm wide at 5 dpi, 2.072 pixels", 1000, H, 100, 5, 0.0, true, true},
    {"500 mm wide at 30 dpi, bars 2 mm tall", 500, 2, 100, 30, 0.0, true, true},
    {"500 mm wide at 20 dpi, bars 2 mm tall", 500, 2, 100, 20, 0.0, false, true},
};

// Named in the test's name and its failures.
void PrintTo(const ScanCase& c, std::ostream* out)
{
    *out << c.Name;
}

class ScanCheckTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanCheckTable, ScansWhereTheModulesAllowAndAgreesWithZbar)
{
    const ScanCase& c = GetParam();
    SCOPED_TRACE(c.Name);
    BarcodeSettings settings = MakeSizedSettings(c.WidthMm, c.HeightMm, c.Dpi);
    settings.ZoomPercent = c.ZoomPercent;
    settings.BarWidthReductionMm = c.ReductionMm;
    BarcodeImage image{};
    ASSERT_TRUE(RenderOutputImage(settings, &image));
    const ScanCheck check = CheckImageScans(image, settings);
    EXPECT_EQ(check.Scans, c.Scans) << check.Reason;
    EXPECT_EQ(check.Reason.empty(), c.Scans) << check.Reason;
    if (c.ZbarAgrees) {
        TemporaryFolder folder;
        const std::string path = folder.File("symbol.png");
        ASSERT_TRUE(SaveOutputImage(path.c_str(), image, settings));
        EXPECT_EQ(ReadEan13WithZbar(path) == Digits, c.Scans);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, ScanCheckTable, ::testing::ValuesIn(ScanCases));

TEST(ScanCheck, NamesNarrowModulesAsTheReason)
{
    struct ReasonCase {
        double ZoomPercent;
        double Dpi;
        const char* Width;
    };
    const ReasonCase cases[] = {{100, 72, "0.935"}, {25, 300, "0.974"}, {35, 300, "1.364"}};
    for (const ReasonCase& c : cases) {
        const ScanCheck check = CheckOutputScans(MakeSettings(c.ZoomPercent, c.Dpi));
        EXPECT_FALSE(check.Scans);
        EXPECT_EQ(check.Reason, std::string("modules are ") + c.Width +
                                    " pixels wide; at least 1.5 are needed (or a whole number): raise the width, "
                                    "zoom or resolution");
    }
}

// Short bars are named by their rows above the digits, before the reader
// is asked.
TEST(ScanCheck, NamesShortBarsAsTheReason)
{
    struct ReasonCase {
        double WidthMm;
        double HeightMm;
        double Dpi;
        const char* Rows;
    };
    const ReasonCase cases[] = {
        {W, 0.1, 300, "2 pixels"}, {W, 0, 300, "0 pixels"}, {1000, 0.05, 10, "1 pixel"}};
    for (const ReasonCase& c : cases) {
        const ScanCheck check = CheckOutputScans(MakeSizedSettings(c.WidthMm, c.HeightMm, c.Dpi));
        EXPECT_FALSE(check.Scans);
        EXPECT_EQ(check.Reason, std::string("the bars are ") + c.Rows +
                                    " tall above the digits; at least 3 are needed: raise the height, zoom or "
                                    "resolution");
    }
}

// A raster beyond the limit is not made to be read, and the reason says so
// rather than blaming a resolution too low for any pixels.
TEST(ScanCheck, NamesTheRasterLimitWhenTheImageWouldPassIt)
{
    BarcodeSettings settings = MakeSizedSettings(MaxSizeMm, H, StartImageDpi);
    settings.ZoomPercent = MaxZoomPercent;
    const ScanCheck check = CheckOutputScans(settings);
    EXPECT_FALSE(check.Scans);
    EXPECT_EQ(check.Reason, "the image to read would be larger than the check's limit of 1 GiB: lower the resolution");
    EXPECT_EQ(CheckOutputScans(MakeSettings(100, 0)).Reason, "no image can be made at this resolution to read");
}

// The reader's text is compared with the settings' digits, not merely
// found: an image of another number does not pass.
TEST(ScanCheck, AnotherNumberDoesNotPass)
{
    BarcodeSettings other = MakeSettings(100, 300);
    other.ValueText = "400638133393";
    BarcodeImage image{};
    ASSERT_TRUE(RenderOutputImage(other, &image));
    const ScanCheck check = CheckImageScans(image, MakeSettings(100, 300));
    EXPECT_FALSE(check.Scans);
    EXPECT_EQ(check.Reason, "the reader read 4006381333931");
}

TEST(ScanCheck, ABlankImageHasNoBarcode)
{
    const BarcodeSettings settings = MakeSettings(100, 300);
    BarcodeImage image{};
    ASSERT_TRUE(RenderOutputImage(settings, &image));
    std::memset(image.Pixels, 0xFF, static_cast<std::size_t>(ImageStride(image.Width) * image.Height));
    const ScanCheck check = CheckImageScans(image, settings);
    EXPECT_FALSE(check.Scans);
    EXPECT_EQ(check.Reason, "the reader found no barcode");
}

TEST(ScanCheck, SettingsWithoutAnImageDoNotScan)
{
    const ScanCheck check = CheckOutputScans(MakeSettings(100, 0));
    EXPECT_FALSE(check.Scans);
    EXPECT_FALSE(check.Reason.empty());
}

// A batch checks its images from several threads at once.
TEST(ScanCheck, ManyThreadsCheckAtOnce)
{
    const BarcodeSettings settings = MakeSettings(100, 300);
    BarcodeImage image{};
    ASSERT_TRUE(RenderOutputImage(settings, &image));
    std::vector<int> passed(4, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < passed.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                passed[t] += CheckImageScans(image, settings).Scans ? 1 : 0;
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int count : passed)
        EXPECT_EQ(count, 50);
}

} // namespace
