#include "settings/ScanCheck.h"

#include "settings/OutputImage.h"
#include "settings/SymbolSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// The scan check as the Windows programs make it, reading with zbar's
// library: every symbology reads back as its own number and add-on, and
// what does not read is refused with its cause.
namespace {

struct Symbol {
    Symbology Kind;
    const char* Value;
};

const Symbol Symbols[] = {
    {Symbology::Ean13, "590123412345"},
    {Symbology::Ean13, "590123412345+12"},
    {Symbology::Ean13, "5901234123457+54495"},
    {Symbology::Ean8, "9638507"},
    {Symbology::UpcA, "03600029145"},
    {Symbology::UpcA, "036000291452+12345"},
    {Symbology::UpcE, "425261"},
    {Symbology::UpcE, "01234565+07"},
    {Symbology::Isbn, "978-0-306-40615-7"},
    {Symbology::Isbn, "979-10-90636-07-1+51299"},
    {Symbology::Ismn, "979-0-2600-0043-8"},
    {Symbology::Issn, "0317-8471 00+05"},
};

BarcodeSettings MakeSettings(const Symbol& symbol, double magnification, double heightShare, double zoomPercent,
                             double dpi)
{
    const SymbolSize size = NominalSymbolSize(symbol.Kind);
    BarcodeSettings settings{symbol.Value, size.WidthMm * magnification, size.HeightMm * heightShare,
                             zoomPercent, dpi, StartScreenDpi};
    settings.Kind = symbol.Kind;
    return settings;
}

BarcodeSettings MakeEan13Settings(const char* value, double widthMm, double heightMm, double zoomPercent,
                                  double dpi)
{
    return BarcodeSettings{value, widthMm, heightMm, zoomPercent, dpi, StartScreenDpi};
}

ScanCheck CheckRendered(const BarcodeSettings& rendered, const BarcodeSettings& expected)
{
    BarcodeImage image;
    if (!RenderOutputImage(rendered, &image))
        return {false, "no image was rendered"};
    return CheckImageScans(image, expected);
}

// At the nominal size and at smaller, shorter, coarser and finer ones.
TEST(ZbarScanCheck, EverySymbolReadsBackAtEachSize)
{
    const struct {
        double Magnification, HeightShare, ZoomPercent, Dpi;
    } sizes[] = {{1.0, 1.0, 100, 300}, {0.8, 0.5, 100, 600}, {1.0, 1.0, 200, 150}, {1.5, 0.3, 100, 300},
                 {1.0, 1.0, 80, 1200}};
    for (const Symbol& symbol : Symbols)
        for (const auto& size : sizes) {
            SCOPED_TRACE(testing::Message() << symbol.Value << " x" << size.Magnification << " height x"
                                            << size.HeightShare << " at " << size.ZoomPercent << " % and "
                                            << size.Dpi << " dpi");
            const BarcodeSettings settings =
                MakeSettings(symbol, size.Magnification, size.HeightShare, size.ZoomPercent, size.Dpi);
            const ScanCheck check = CheckRendered(settings, settings);
            EXPECT_TRUE(check.Scans) << check.Reason;
        }
}

// With bars this short only three rows stand clear above the main symbol's
// digits, too few for zbar to confirm an add-on; its bars run on below
// them, clear of its own digits, and it reads there as in the whole image.
TEST(ZbarScanCheck, AnAddOnReadsOnItsBarsBelowTheRowsAboveTheDigits)
{
    for (const Symbol& symbol : {Symbols[1], Symbols[2], Symbols[5]}) {
        SCOPED_TRACE(symbol.Value);
        const BarcodeSettings settings = MakeSettings(symbol, 1.37, 0.2, 100, 178);
        const ScanCheck check = CheckRendered(settings, settings);
        EXPECT_TRUE(check.Scans) << check.Reason;
    }
}

// The edges of what the figures accept, which zbar must then read: whole
// one-pixel modules, modules just over 1.5 pixels, three clear rows.
TEST(ZbarScanCheck, ReadsAtTheEdgesTheFiguresAccept)
{
    const struct {
        const char* Name;
        double WidthMm, HeightMm, ZoomPercent, Dpi;
    } cases[] = {
        {"whole 1-pixel modules at 96 dpi", StartWidthMm, StartHeightMm, 80, 96},
        {"150 dpi, 1.949 pixels", StartWidthMm, StartHeightMm, 100, 150},
        {"1000 mm wide at 5 dpi, 2.072 pixels", 1000, StartHeightMm, 100, 5},
        {"bars 0.2 mm tall: 3 rows above the digits", StartWidthMm, 0.2, 100, 300},
        {"bars 0.106 mm tall at 600 dpi: 3 rows", StartWidthMm, 0.106, 100, 600},
        {"1000 mm wide at 12 dpi, bars 5 mm tall", 1000, 5, 100, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const BarcodeSettings settings = MakeEan13Settings(StartValueText, c.WidthMm, c.HeightMm, c.ZoomPercent, c.Dpi);
        const ScanCheck check = CheckRendered(settings, settings);
        EXPECT_TRUE(check.Scans) << check.Reason;
    }
}

// Narrow modules and short bars are named before the reader is asked.
TEST(ZbarScanCheck, NamesNarrowModulesAndShortBars)
{
    const struct {
        double WidthMm, HeightMm, ZoomPercent, Dpi;
        const char* Reason;
    } cases[] = {
        {StartWidthMm, StartHeightMm, 100, 72,
         "modules are 0.935 pixels wide; at least 1.5 are needed (or a whole number): raise the width, zoom or "
         "resolution"},
        {StartWidthMm, StartHeightMm, 35, 300,
         "modules are 1.364 pixels wide; at least 1.5 are needed (or a whole number): raise the width, zoom or "
         "resolution"},
        {StartWidthMm, 0.1, 100, 300,
         "the bars are 2 pixels tall above the digits; at least 3 are needed: raise the height, zoom or resolution"},
        {StartWidthMm, 0, 100, 300,
         "the bars are 0 pixels tall above the digits; at least 3 are needed: raise the height, zoom or resolution"},
    };
    for (const auto& c : cases) {
        const ScanCheck check =
            CheckOutputScans(MakeEan13Settings(StartValueText, c.WidthMm, c.HeightMm, c.ZoomPercent, c.Dpi));
        EXPECT_FALSE(check.Scans);
        EXPECT_EQ(check.Reason, c.Reason);
    }
}

// The read is compared with what the settings hold, not merely found: an
// image of another number, or of the same number with another add-on or
// none, does not pass, and the reason shows what was read.
TEST(ZbarScanCheck, AnImageOfSomethingElseDoesNotPass)
{
    const struct {
        Symbol Rendered;
        Symbol Expected;
        const char* Reason;
    } cases[] = {
        {{Symbology::Ean13, "400638133393"}, {Symbology::Ean13, "012345678901"}, "the reader read 4006381333931"},
        {{Symbology::Ean13, "590123412345+12"}, {Symbology::Ean13, "590123412345+13"},
         "the reader read 5901234123457 12"},
        {{Symbology::UpcA, "036000291452+12345"}, {Symbology::UpcA, "036000291452+12"},
         "the reader read 036000291452 12345"},
        {{Symbology::Ean8, "9638507"}, {Symbology::Ean8, "9638508"}, "the reader read 96385074"},
        {{Symbology::UpcE, "425261"}, {Symbology::UpcE, "425262"}, "the reader read 04252614"},
        // Read as its own symbology only, as a scanner set for it would.
        {{Symbology::Ean13, "590123412345"}, {Symbology::UpcA, "03600029145"}, "the reader found no barcode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Rendered.Value << " checked as " << c.Expected.Value);
        const ScanCheck check =
            CheckRendered(MakeSettings(c.Rendered, 1.0, 1.0, 100, 300), MakeSettings(c.Expected, 1.0, 1.0, 100, 300));
        EXPECT_FALSE(check.Scans);
        EXPECT_EQ(check.Reason, c.Reason);
    }
}

// An add-on the settings do not hold is not looked for: the symbol alone
// is what a scanner set for it reports.
TEST(ZbarScanCheck, AnAddOnNotAskedForIsNotRead)
{
    const ScanCheck check = CheckRendered(MakeSettings({Symbology::Ean13, "590123412345+12"}, 1.0, 1.0, 100, 300),
                                          MakeSettings({Symbology::Ean13, "590123412345"}, 1.0, 1.0, 100, 300));
    EXPECT_TRUE(check.Scans) << check.Reason;
}

// A symbol whose add-on does not read back does not pass, even where its
// main symbol does: here the add-on's bars are cut away.
TEST(ZbarScanCheck, FailsASymbolWhoseAddOnIsCutAway)
{
    const BarcodeSettings settings = MakeSettings({Symbology::UpcA, "036000291452+12345"}, 1.0, 1.0, 100, 300);
    BarcodeImage image;
    ASSERT_TRUE(RenderOutputImage(settings, &image));
    const std::int64_t stride = ImageStride(image.Width);
    const std::int32_t cut = image.Width * 85 / 100;   // the main symbol ends at 104 of 168 modules
    for (std::int32_t y = 0; y < image.Height; ++y)
        std::fill_n(image.Pixels + y * stride + cut * 3, (image.Width - cut) * 3, std::uint8_t{255});
    const ScanCheck check = CheckImageScans(image, settings);
    EXPECT_FALSE(check.Scans);
    EXPECT_EQ(check.Reason, "the reader read 036000291452 without its add-on 12345");
}

TEST(ZbarScanCheck, ABlankImageHasNoBarcode)
{
    const BarcodeSettings settings = MakeEan13Settings(StartValueText, StartWidthMm, StartHeightMm, 100, 300);
    BarcodeImage image;
    ASSERT_TRUE(RenderOutputImage(settings, &image));
    std::memset(image.Pixels, 0xFF, static_cast<std::size_t>(ImageStride(image.Width) * image.Height));
    const ScanCheck check = CheckImageScans(image, settings);
    EXPECT_FALSE(check.Scans);
    EXPECT_EQ(check.Reason, "the reader found no barcode");
}

// A batch checks its images from several threads at once; each thread
// checks an image of its own symbology, so a reader shared between them
// would report another thread's number.
TEST(ZbarScanCheck, ManyThreadsCheckAtOnce)
{
    const Symbol symbols[] = {Symbols[1], Symbols[3], Symbols[5], Symbols[7]};
    std::vector<int> passed(std::size(symbols), 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < passed.size(); ++t)
        threads.emplace_back([&, t] {
            const BarcodeSettings settings = MakeSettings(symbols[t], 1.0, 1.0, 100, 300);
            BarcodeImage image;
            if (!RenderOutputImage(settings, &image))
                return;
            for (int i = 0; i < 50; ++i)
                passed[t] += CheckImageScans(image, settings).Scans ? 1 : 0;
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int count : passed)
        EXPECT_EQ(count, 50);
}

} // namespace
