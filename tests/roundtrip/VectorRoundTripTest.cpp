/*
 * Draws EAN-13 symbols as shapes, writes them as PDF, SVG and EPS, and judges the files by
 * rendering them back to pixels. One test asks zbar for the digits, over a range of sizes and
 * zooms; the other computes where each bar edge belongs and measures the edges along one pixel
 * row. Both follow the same path of draw, save, render and inspect, and stop at the first step
 * that fails, because each step needs the file of the one before.
 */
#include "barcode/Ean13.h"
#include "barcode/SymbolDrawing.h"
#include "imagefile/VectorWriter.h"
#include "tests/imagefile/VectorFileReading.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* Formats[] = {".pdf", ".svg", ".eps"};

// Gives the 13 digits expected from a 12-digit value, taken from the encoder's own result:
// 400638133393 becomes 4006381333931.
std::string WithCheckDigit(const char* value)
{
    Ean13Symbol symbol{};
    EncodeEan13(value, &symbol);
    return std::string(symbol.Digits.begin(), symbol.Digits.end());
}

// The painter's symbol in each vector format, rendered at 600 dpi by
// Ghostscript or rsvg-convert, reads back as the right 13 digits.
TEST(VectorRoundTrip, EachFormatReadsBackAsTheRightDigits)
{
    const struct {
        const char* Value;
        double W;
        double H;
        double ZoomPercent;
    } cases[] = {
        {"012345678901", 31.35, 22.85, 100}, {"400638133393", 31.35, 22.85, 80},  {"590123412345", 26.4, 10, 100},
        {"978020137962", 31.35, 5, 150},     {"999999999999", 50, 30, 100},       {"000000000000", 31.35, 22.85, 200},
    };
    TemporaryFolder folder;
    for (const auto& c : cases) {
        const double zoom = c.ZoomPercent * 0.01;
        SymbolDrawing drawing{};
        ASSERT_TRUE(DrawSymbolShapes(c.Value, c.W * zoom, c.H * zoom, 0.0, &drawing)) << c.Value;
        for (const char* format : Formats) {
            SCOPED_TRACE(testing::Message() << c.Value << " " << c.W << " x " << c.H << " at " << c.ZoomPercent
                                            << " % " << format);
            const std::string path = folder.File(std::string("symbol") + format);
            ASSERT_TRUE(SaveVectorFile(path.c_str(), drawing, VectorWriteOptions{true}));
            const std::string png = folder.File("symbol.png");
            // The picture's name is the same in each pass, so a failed rendering must stop the
            // test here; otherwise an earlier format's picture could be read in its place.
            ASSERT_TRUE(RenderVectorFile(path, 600, png).Ok);
            EXPECT_EQ(ReadEan13WithZbar(png), WithCheckDigit(c.Value));
        }
    }
}

// The bars' edges where the modules put them: module i from (11 + i) W/95 to
// (12 + i) W/95, a run of dark modules as one bar narrowed by the reduction
// about its centre. Rendered at 100 pixels a millimetre, every edge lies
// within a pixel of that.
TEST(VectorRoundTrip, BarEdgesWithinAPixelAtHundredPixelsPerMm)
{
    // Tied to the 2540 dpi used for rendering below: 2540 / 25.4 = 100. Change one and the other
    // must follow.
    constexpr double PixelsPerMm = 100.0;
    constexpr double W = 31.35;
    constexpr double H = 22.85;
    const char* const value = "400638133393";
    Ean13Symbol symbol{};
    ASSERT_TRUE(EncodeEan13(value, &symbol));
    TemporaryFolder folder;
    for (const double reduction : {0.0, 0.04, 0.1}) {
        std::vector<double> expected;
        // The header has no step: a light module moves i on by one, and a dark run moves it to the
        // run's end.
        for (int i = 0; i < 95;) {
            if (!symbol.Modules[static_cast<std::size_t>(i)]) {
                ++i;
                continue;
            }
            int end = i;
            while (end < 95 && symbol.Modules[static_cast<std::size_t>(end)])
                ++end;
            // A module is 31.35 / 95 = 0.33 mm. A bar of module 0 alone runs from 3.63 to 3.96 mm;
            // with a reduction of 0.1 it runs from 3.68 to 3.91 mm, or pixels 368 to 391.
            expected.push_back((11 + i) * W / 95 + reduction / 2);
            expected.push_back((11 + end) * W / 95 - reduction / 2);
            i = end;
        }
        SymbolDrawing drawing{};
        ASSERT_TRUE(DrawSymbolShapes(value, W, H, reduction, &drawing));
        for (const char* format : Formats) {
            SCOPED_TRACE(testing::Message() << format << ", reduction " << reduction << " mm");
            const std::string path = folder.File(std::string("edges") + format);
            ASSERT_TRUE(SaveVectorFile(path.c_str(), drawing, VectorWriteOptions{true}));
            const RenderedPage page = RenderVectorFile(path, 2540, folder.File("edges.png"));
            ASSERT_TRUE(page.Ok);
            const std::vector<double> found = FindRowEdges(page, static_cast<std::int32_t>(H / 2 * PixelsPerMm));
            // The counts must agree before the loop, which indexes both lists by the same i. A
            // lost or merged bar would also shift all later pairs.
            ASSERT_EQ(found.size(), expected.size());
            for (std::size_t i = 0; i < found.size(); ++i)
                EXPECT_NEAR(found[i], expected[i] * PixelsPerMm, 1.0) << "edge " << i;
        }
    }
}

} // namespace
