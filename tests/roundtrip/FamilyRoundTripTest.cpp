#include "imagefile/VectorWriter.h"
#include "settings/OutputDrawing.h"
#include "settings/OutputImage.h"
#include "settings/ScanCheck.h"
#include "settings/SymbolSettings.h"
#include "tests/imagefile/VectorFileReading.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

// Every symbology of the family, with and without its add-on, made as the
// outputs make it and read back by zbar and zxing-cpp, readers nobody here
// wrote: a symbol passes only where its number and its add-on both read.
namespace {

struct Symbol {
    Symbology Kind;
    const char* Value;
    const char* Zbar;   // what zbarimg reads, sorted
};

const Symbol Symbols[] = {
    {Symbology::Ean13, "590123412345", "EAN-13:5901234123457"},
    {Symbology::Ean13, "590123412345+12", "EAN-13:5901234123457 EAN-2:12"},
    {Symbology::Ean13, "5901234123457+54495", "EAN-13:5901234123457 EAN-5:54495"},
    {Symbology::Ean8, "9638507", "EAN-8:96385074"},
    {Symbology::UpcA, "03600029145", "UPC-A:036000291452"},
    {Symbology::UpcA, "036000291452+12345", "EAN-5:12345 UPC-A:036000291452"},
    {Symbology::UpcE, "425261", "UPC-E:04252614"},
    {Symbology::UpcE, "01234565+07", "EAN-2:07 UPC-E:01234565"},
    {Symbology::Isbn, "978-0-306-40615-7", "EAN-13:9780306406157"},
    {Symbology::Isbn, "979-10-90636-07-1+51299", "EAN-13:9791090636071 EAN-5:51299"},
    {Symbology::Ismn, "979-0-2600-0043-8", "EAN-13:9790260000438"},
    {Symbology::Issn, "0317-8471 00+05", "EAN-13:9770317847001 EAN-2:05"},
};

BarcodeSettings MakeSettings(const Symbol& symbol, double magnification, double heightShare, double zoomPercent,
                             double dpi)
{
    const SymbolSize size = NominalSymbolSize(symbol.Kind);
    BarcodeSettings settings{symbol.Value,  size.WidthMm * magnification, size.HeightMm * heightShare,
                             zoomPercent,   dpi,
                             StartScreenDpi};
    settings.Kind = symbol.Kind;
    return settings;
}

TEST(FamilyRoundTrip, EverySymbolReadsBackFromItsImageAtEachSize)
{
    const struct {
        double Magnification, HeightShare, ZoomPercent, Dpi;
    } sizes[] = {{1.0, 1.0, 100, 300}, {0.8, 0.5, 100, 600}, {1.0, 1.0, 200, 150}, {1.5, 0.3, 100, 300},
                 {1.0, 1.0, 80, 1200}};
    TemporaryFolder folder;
    const std::string png = folder.File("symbol.png");
    for (const Symbol& symbol : Symbols)
        for (const auto& size : sizes) {
            const BarcodeSettings settings =
                MakeSettings(symbol, size.Magnification, size.HeightShare, size.ZoomPercent, size.Dpi);
            SCOPED_TRACE(testing::Message() << symbol.Value << " x" << size.Magnification << " height x"
                                            << size.HeightShare << " at " << size.ZoomPercent << " % and "
                                            << size.Dpi << " dpi");
            BarcodeImage image;
            ASSERT_TRUE(RenderOutputImage(settings, &image));
            const ScanCheck check = CheckImageScans(image, settings);
            EXPECT_TRUE(check.Scans) << check.Reason;
            ASSERT_TRUE(SaveOutputImage(png.c_str(), image, settings));
            EXPECT_EQ(ReadFamilyWithZbar(png), symbol.Zbar);
        }
}

// A symbol whose add-on does not read back does not pass, even where its
// main symbol does: here the add-on's bars are cut away.
TEST(FamilyRoundTrip, TheScanCheckFailsASymbolWhoseAddOnIsLost)
{
    const BarcodeSettings settings = MakeSettings(Symbols[5], 1.0, 1.0, 100, 300);
    BarcodeImage image;
    ASSERT_TRUE(RenderOutputImage(settings, &image));
    const std::int64_t stride = ImageStride(image.Width);
    const std::int32_t cut = image.Width * 85 / 100;   // the main symbol ends at 104 of 168 modules
    for (std::int32_t y = 0; y < image.Height; ++y)
        std::fill_n(image.Pixels + y * stride + cut * 3, (image.Width - cut) * 3, std::uint8_t{255});
    EXPECT_FALSE(CheckImageScans(image, settings).Scans);
}

// Each vector format's page is the drawing's, the text line and the add-on's
// digits stand above the bars, and Ghostscript's or rsvg-convert's
// rendering reads back as the number and add-on.
TEST(FamilyRoundTrip, EveryVectorFormatReadsBackWithItsPageAndTextAbove)
{
    TemporaryFolder folder;
    for (const std::size_t k : {std::size_t{3}, std::size_t{5}, std::size_t{7}, std::size_t{9}, std::size_t{11}}) {
        const Symbol& symbol = Symbols[k];
        const BarcodeSettings settings = MakeSettings(symbol, 1.0, 1.0, 100, 300);
        SymbolDrawing drawing;
        ASSERT_TRUE(DrawOutputSymbol(settings, &drawing)) << symbol.Value;
        double barsTopMm = drawing.PageHeightMm;
        for (const DrawingRect& bar : drawing.Bars)
            barsTopMm = std::min(barsTopMm, bar.Top);
        for (const char* format : {".pdf", ".svg", ".eps"}) {
            SCOPED_TRACE(testing::Message() << symbol.Value << " " << format);
            const std::string path = folder.File(std::string("symbol") + format);
            ASSERT_TRUE(SaveVectorFile(path.c_str(), drawing, VectorWriteOptions{true}));
            if (std::string(format) == ".pdf") {
                std::string info;
                ASSERT_EQ(RunCommand("pdfinfo -box " + ShellQuote(path), &info), 0);
                const std::vector<double> box = NumbersAfter(info, "MediaBox:", 4);
                ASSERT_EQ(box.size(), 4U);
                EXPECT_NEAR(box[2] - box[0], drawing.PageWidthMm / 25.4 * 72, 0.01);
                EXPECT_NEAR(box[3] - box[1], drawing.PageHeightMm / 25.4 * 72, 0.01);
            }
            const std::string png = folder.File("page.png");
            const RenderedPage page = RenderVectorFile(path, 400, png);
            ASSERT_TRUE(page.Ok);
            EXPECT_NEAR(page.Width, drawing.PageWidthMm / 25.4 * 400, 1.5);
            EXPECT_EQ(ReadFamilyWithZbar(png), symbol.Zbar);
            // Ink above the highest bar: the text line or the add-on's digits.
            const auto aboveRows = static_cast<std::int32_t>(barsTopMm / 25.4 * 400) - 1;
            const bool inkAbove = std::any_of(page.Darkness.begin(),
                                              page.Darkness.begin() + std::int64_t{aboveRows} * page.Width,
                                              [](std::uint8_t d) { return d > 128; });
            EXPECT_EQ(inkAbove, symbol.Kind == Symbology::Isbn || symbol.Kind == Symbology::Issn);
        }
    }
}

} // namespace
