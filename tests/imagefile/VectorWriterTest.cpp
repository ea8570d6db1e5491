/*
 * Saves small drawings as PDF, SVG and EPS into a temporary folder and checks what independent
 * command-line readers make of them. Geometry is compared by rendering the files and by reading
 * the page sizes they declare, while colour operators and metadata are looked up in the text.
 * Expected values are computed from the same drawing that was saved, so the checks follow its
 * proportions. Other tests cover the refusals: unknown extensions, unusable numbers, pages that
 * round to nothing and a folder that does not exist. The reader programs must be installed for the
 * checks to pass.
 */
#include "imagefile/ImageWriter.h"
#include "imagefile/VectorWriter.h"
#include "tests/imagefile/ImageFileReading.h"
#include "tests/imagefile/VectorFileReading.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so 31.35 mm is about 88.87 points.
constexpr double PointsPerMm = 72.0 / 25.4;
// Spread over 95 modules, this width makes a module 0.33 mm. Fixed distances in the test drawing
// are given for this width and scaled from it.
constexpr double ReferenceWidthMm = 31.35;
constexpr const char* Formats[] = {".pdf", ".svg", ".eps"};
// The test outline's top and height below the bars, at the reference width;
// it starts below the guard bars' feet.
constexpr double OutlineTop = 1.6;
constexpr double OutlineHeight = 1.2;

// The bars' total width and the height of the body bars, in millimetres. The page is larger: it
// adds margins at the sides and the digit band below.
struct Size {
    double W;
    double H;
};

// A symbol-like drawing built here, not by the painter: guard and body bars
// of one to four modules at their module positions, and one digit-like
// outline with a curve in the digit band. Its shapes are far enough apart
// for every edge to be seen alone.
SymbolDrawing MakeTestDrawing(Size size)
{
    const double module = size.W / 95.0;
    // At the reference width the band is 3.08 mm high. Guard bars reach 1.54 mm into it, and the
    // outline runs from 1.6 to 2.8 mm, which leaves 0.28 mm free at the page's foot.
    const double band = size.W * 3.08 / ReferenceWidthMm;
    // The page is 113 modules wide: 11 before the bars, 95 for them and 7 after. At the reference
    // width that is 37.29 mm.
    SymbolDrawing drawing{size.W * 113.0 / 95.0, band + size.H, "4006381333931", {}, {}};
    // Kept in order from left to right with gaps between them. Other tests take the first and last
    // bars as the outer limits of the marks, and touching bars would yield expected edges that no
    // rendering shows.
    const struct {
        int Module;
        int Modules;
        bool Guard;
    } bars[] = {{0, 1, true}, {2, 1, true}, {5, 2, false}, {10, 3, false}, {20, 1, false}, {30, 4, false},
                {46, 1, true}, {48, 1, true}, {60, 2, false}, {92, 1, true}, {94, 1, true}};
    for (const auto& bar : bars)
        drawing.Bars.push_back({(11 + bar.Module) * module, 0.0, bar.Modules * module,
                                bar.Guard ? size.H + band / 2 : size.H});
    // The outline scales with the width alone, in both directions, so a low drawing such as 100 by
    // 3.3 mm keeps its digit band in proportion to its modules.
    const double s = size.W / ReferenceWidthMm;
    const double top = size.H + OutlineTop * s;
    const double height = OutlineHeight * s;
    drawing.Glyphs = {
        {PathVerb::MoveTo, {{{5.0 * s, top}}}},
        {PathVerb::LineTo, {{{7.0 * s, top}}}},
        {PathVerb::CubicTo, {{{7.6 * s, top + 0.3 * height}, {7.6 * s, top + 0.7 * height}, {7.0 * s, top + height}}}},
        {PathVerb::LineTo, {{{5.0 * s, top + height}}}},
        {PathVerb::Close, {}},
    };
    return drawing;
}

constexpr VectorWriteOptions WithBackground{true};
constexpr VectorWriteOptions WithoutBackground{false};

// A failing command is recorded as a test failure with its output, but the text is still returned
// and the test goes on. Callers therefore check how many numbers they got before indexing them.
// Joining the error stream matters too, since some readers report there.
std::string RunReader(const std::string& command)
{
    std::string output;
    const int status = RunCommand(command + " 2>&1", &output);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return output;
}

std::string XPath(const std::string& path, const std::string& expression)
{
    std::string text = RunReader("xmllint --xpath " + ShellQuote(expression) + " " + ShellQuote(path));
    // One trailing newline is dropped so that the result can be compared whole with an attribute's
    // or element's text.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// The value pdfinfo reads for a field of the document's information, as
// on its line "Name:   value"; empty when it reads none.
std::string PdfinfoField(const std::string& info, const std::string& name)
{
    std::istringstream lines(info);
    std::string line;
    while (std::getline(lines, line))
        if (line.starts_with(name + ":")) {
            // The search starts just past the colon, so the padding that aligns the values is
            // skipped while spaces inside a value stay.
            const std::size_t value = line.find_first_not_of(' ', name.size() + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
    return {};
}

double ParseMm(const std::string& text)
{
    // The unit is checked separately because the conversion reads the leading number and ignores
    // whatever follows it.
    EXPECT_TRUE(text.ends_with("mm")) << text;
    return std::stod(text);
}

std::string FileText(const std::string& path)
{
    const auto bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// What Ghostscript's bbox device finds painted, in points; it passes over
// white paint.
std::vector<double> PaintedBox(const std::string& path)
{
    // The bbox device writes to the error stream, which RunReader captures. The high-resolution
    // line is used because the plain one holds whole points; its numbers are left, bottom, right
    // and top.
    return NumbersAfter(RunReader("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=bbox " + ShellQuote(path)),
                        "%%HiResBoundingBox:", 4);
}

TEST(VectorWriters, PageIsTheDrawingsPageForEveryReader)
{
    // The reference size, about half of it, double, and a wide drawing with very low bars.
    const Size sizes[] = {{31.35, 22.85}, {15.675, 10.0}, {62.7, 45.7}, {100.0, 3.3}};
    TemporaryFolder folder;
    for (const Size size : sizes) {
        const SymbolDrawing drawing = MakeTestDrawing(size);
        const double widthPt = drawing.PageWidthMm * PointsPerMm;
        const double heightPt = drawing.PageHeightMm * PointsPerMm;
        SCOPED_TRACE(testing::Message() << size.W << " x " << size.H);

        const std::string pdf = folder.File("page.pdf");
        ASSERT_TRUE(SaveVectorFile(pdf.c_str(), drawing, WithBackground));
        const auto box = NumbersAfter(RunReader("pdfinfo -box " + ShellQuote(pdf)), "MediaBox:", 4);
        ASSERT_EQ(box.size(), 4u);
        EXPECT_EQ(box[0], 0.0);
        EXPECT_EQ(box[1], 0.0);
        // The tolerance matches pdfinfo's two printed decimals.
        EXPECT_NEAR(box[2], widthPt, 0.01);
        EXPECT_NEAR(box[3], heightPt, 0.01);
        EXPECT_EQ(NumbersAfter(RunReader("pdfinfo " + ShellQuote(pdf)), "Pages:", 1), std::vector<double>{1.0});
        RunReader("qpdf --check " + ShellQuote(pdf));   // ends with 0 only without errors or warnings

        const std::string svg = folder.File("page.svg");
        ASSERT_TRUE(SaveVectorFile(svg.c_str(), drawing, WithBackground));
        RunReader("xmllint --noout " + ShellQuote(svg));
        EXPECT_NEAR(ParseMm(XPath(svg, "string(/*[local-name()='svg']/@width)")), drawing.PageWidthMm, 0.001);
        EXPECT_NEAR(ParseMm(XPath(svg, "string(/*[local-name()='svg']/@height)")), drawing.PageHeightMm, 0.001);
        // Width and height carry the unit mm, and the viewBox repeats the same numbers, which
        // makes one user unit one millimetre.
        const auto viewBox = NumbersAfter(XPath(svg, "string(/*[local-name()='svg']/@viewBox)"), "", 4);
        ASSERT_EQ(viewBox.size(), 4u);
        EXPECT_NEAR(viewBox[2], drawing.PageWidthMm, 0.00001);
        EXPECT_NEAR(viewBox[3], drawing.PageHeightMm, 0.00001);

        const std::string eps = folder.File("page.eps");
        ASSERT_TRUE(SaveVectorFile(eps.c_str(), drawing, WithBackground));
        const std::string text = FileText(eps);
        EXPECT_TRUE(text.starts_with("%!PS-Adobe-3.0 EPSF-3.0\n"));
        const auto whole = NumbersAfter(text, "%%BoundingBox:", 4);
        ASSERT_EQ(whole.size(), 4u);
        // The plain bounding box holds whole points, rounded up so that the page is not cut. A
        // page 37.29 mm wide is about 105.70 points and needs 106; the exact size is in the
        // high-resolution line checked next.
        EXPECT_EQ(whole[2], std::ceil(widthPt));
        EXPECT_EQ(whole[3], std::ceil(heightPt));
        const auto hiRes = NumbersAfter(text, "%%HiResBoundingBox:", 4);
        ASSERT_EQ(hiRes.size(), 4u);
        EXPECT_NEAR(hiRes[2], widthPt, 0.0001);
        EXPECT_NEAR(hiRes[3], heightPt, 0.0001);

        for (const char* format : Formats) {
            // These are the three files saved above, so the name must stay in step with theirs.
            const std::string path = folder.File(std::string("page") + format);
            const RenderedPage page = RenderVectorFile(path, 600, folder.File("page.png"));
            ASSERT_TRUE(page.Ok) << format;
            // A renderer may round a partial pixel either way: 37.29 mm at 600 dpi is about 880.9
            // pixels, and both 880 and 881 pass.
            EXPECT_NEAR(page.Width, drawing.PageWidthMm / 25.4 * 600, 1.0) << format;
            EXPECT_NEAR(page.Height, drawing.PageHeightMm / 25.4 * 600, 1.0) << format;
        }
    }
}

// At 100 pixels a millimetre every bar edge lies within a pixel of the
// drawing's, and the outline is where it was put: y is flipped correctly
// for PDF and PostScript.
TEST(VectorWriters, BarEdgesAndOutlineWhereTheDrawingPutsThem)
{
    constexpr double PixelsPerMm = 100.0;
    const Size sizes[] = {{31.35, 22.85}, {20.0, 8.0}};
    TemporaryFolder folder;
    for (const Size size : sizes) {
        const SymbolDrawing drawing = MakeTestDrawing(size);
        for (const char* format : Formats) {
            SCOPED_TRACE(testing::Message() << format << " " << size.W << " x " << size.H);
            const std::string path = folder.File(std::string("edges") + format);
            ASSERT_TRUE(SaveVectorFile(path.c_str(), drawing, WithBackground));
            // 2540 dots per inch divided by 25.4 is the 100 pixels a millimetre that the expected
            // positions use.
            const RenderedPage page = RenderVectorFile(path, 2540, folder.File("edges.png"));
            ASSERT_TRUE(page.Ok);
            // The first two rows cross all eleven bars and expect 22 edges. The third lies just
            // below the body bars, where only the six guard bars remain, and expects 12. A
            // vertically flipped page would give other counts.
            for (const double yMm : {0.2, size.H / 2, size.H + 0.2}) {
                const auto row = static_cast<std::int32_t>(yMm * PixelsPerMm);
                const std::vector<double> found = FindRowEdges(page, row);
                const std::vector<double> expected = ExpectedBarEdges(drawing, yMm);
                // The counts must agree before the loop, which indexes both lists by the same
                // position.
                ASSERT_EQ(found.size(), expected.size()) << "row at " << yMm << " mm";
                for (std::size_t i = 0; i < found.size(); ++i)
                    EXPECT_NEAR(found[i], expected[i] * PixelsPerMm, 1.0) << "edge " << i << " at " << yMm << " mm";
            }
            // The outline's straight left edge and its curve's rightmost
            // reach (three quarters of the way to the control points).
            const double s = size.W / ReferenceWidthMm;
            // Halfway down the outline, where the curve reaches furthest right. The row is below
            // the guard bars' feet, so the outline alone gives its two edges.
            const auto middle =
                static_cast<std::int32_t>((size.H + (OutlineTop + OutlineHeight / 2) * s) * PixelsPerMm);
            const std::vector<double> outline = FindRowEdges(page, middle);
            ASSERT_EQ(outline.size(), 2u);
            EXPECT_NEAR(outline[0], 5.0 * s * PixelsPerMm, 1.0);
            // At the curve's midpoint x is (7.0 + 3 * 7.6 + 3 * 7.6 + 7.0) / 8 = 7.45, before
            // scaling.
            EXPECT_NEAR(outline[1], 7.45 * s * PixelsPerMm, 1.0);
        }
    }
}

TEST(VectorWriters, PdfAndEpsPaintOnlyBlackInk)
{
    TemporaryFolder folder;
    const SymbolDrawing drawing = MakeTestDrawing({31.35, 22.85});
    for (const char* format : {".pdf", ".eps"}) {
        for (const VectorWriteOptions options : {WithBackground, WithoutBackground}) {
            SCOPED_TRACE(testing::Message() << format << (options.Background ? " with" : " without") << " background");
            const std::string path = folder.File(std::string("ink") + format);
            ASSERT_TRUE(SaveVectorFile(path.c_str(), drawing, options));
            // The inkcov device reports the share of the page covered by cyan, magenta, yellow and
            // black, in that order, as fractions of one.
            const auto ink = NumbersAfter(
                RunReader("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -o - -sDEVICE=inkcov " + ShellQuote(path)), "", 4);
            ASSERT_EQ(ink.size(), 4u);
            EXPECT_EQ(ink[0], 0.0);
            EXPECT_EQ(ink[1], 0.0);
            EXPECT_EQ(ink[2], 0.0);
            // The bars take 18 of the page's 113 modules over most of its height, about 14
            // percent, so 0.05 leaves room while still failing on a page without bars.
            EXPECT_GT(ink[3], 0.05);
        }
    }
    // Saved again because the loop ended with the file that has no background, and the white fill
    // is looked for here. The EPS read below is still that last one, so only its black is checked.
    const std::string pdf = folder.File("ink.pdf");
    ASSERT_TRUE(SaveVectorFile(pdf.c_str(), drawing, WithBackground));
    // Relies on the writer giving the page's content object number 4; a change in its numbering
    // must be followed here. The stream is decoded first so that its operators can be searched as
    // text.
    const std::string content = RunReader("qpdf --show-object=4 --filtered-stream-data " + ShellQuote(pdf));
    EXPECT_NE(content.find("0 0 0 1 k\n"), std::string::npos);
    EXPECT_NE(content.find("0 0 0 0 k\n"), std::string::npos);
    EXPECT_NE(FileText(folder.File("ink.eps")).find("0 0 0 1 setcmykcolor\n"), std::string::npos);
}

// The marks sit where the drawing puts them, y flipped for PDF and
// PostScript; the white page under them only when asked, so that without it
// the page's corners stay clear.
TEST(VectorWriters, MarksInPlaceAndBackgroundOnlyWhenAsked)
{
    TemporaryFolder folder;
    const Size size{31.35, 22.85};
    const SymbolDrawing drawing = MakeTestDrawing(size);
    // From the first bar's left edge to the last's right, from the
    // outline's foot to the page's top.
    const double marksLeft = drawing.Bars.front().Left * PointsPerMm;
    const double marksRight = (drawing.Bars.back().Left + drawing.Bars.back().Width) * PointsPerMm;
    // PDF and PostScript measure y from the page's foot, so the outline's distance from the top is
    // taken from the page height. The width is the reference width, so the outline's constants
    // need no scaling: 0.28 mm remain, about 0.79 points.
    const double marksBottom = (drawing.PageHeightMm - (size.H + OutlineTop + OutlineHeight)) * PointsPerMm;
    const double pageHeightPt = drawing.PageHeightMm * PointsPerMm;
    for (const char* format : Formats) {
        for (const VectorWriteOptions options : {WithBackground, WithoutBackground}) {
            SCOPED_TRACE(testing::Message() << format << (options.Background ? " with" : " without") << " background");
            const std::string path = folder.File(std::string("bg") + format);
            ASSERT_TRUE(SaveVectorFile(path.c_str(), drawing, options));
            if (std::string(format) != ".svg") {
                const auto box = PaintedBox(path);
                ASSERT_EQ(box.size(), 4u);
                EXPECT_NEAR(box[0], marksLeft, 0.05);
                EXPECT_NEAR(box[1], marksBottom, 0.05);
                EXPECT_NEAR(box[2], marksRight, 0.05);
                // The bars start at the very top of the page, so the painted box ends at the
                // page's height.
                EXPECT_NEAR(box[3], pageHeightPt, 0.05);
            }
            const RenderedPage page = RenderVectorFile(path, 150, folder.File("bg.png"));
            ASSERT_TRUE(page.Ok);
            // One pixel in from the last row and column, because the page's size is not a whole
            // number of pixels and the outermost ones may be only partly covered.
            const std::size_t nearLastCorner =
                static_cast<std::size_t>(page.Height - 2) * static_cast<std::size_t>(page.Width) +
                static_cast<std::size_t>(page.Width - 2);
            for (const std::size_t at : {std::size_t{0}, nearLastCorner}) {
                // Only alpha tells the two cases apart: white paint and a clear page both have
                // darkness 0, since clear pixels are laid over white.
                EXPECT_EQ(page.Alpha[at], options.Background ? 255 : 0) << "pixel " << at;
                EXPECT_EQ(page.Darkness[at], 0) << "pixel " << at;
            }
        }
    }
}

TEST(VectorWriters, MetadataAsTheRasterFilesCarryIt)
{
    TemporaryFolder folder;
    const SymbolDrawing drawing = MakeTestDrawing({31.35, 22.85});
    const std::string title = "EAN-13 4006381333931";

    const std::string pdf = folder.File("meta.pdf");
    ASSERT_TRUE(SaveVectorFile(pdf.c_str(), drawing, WithBackground));
    const std::string info = RunReader("pdfinfo " + ShellQuote(pdf));
    EXPECT_EQ(PdfinfoField(info, "Title"), title) << info;
    EXPECT_EQ(PdfinfoField(info, "Creator"), SoftwareText) << info;
    EXPECT_EQ(PdfinfoField(info, "Producer"), SoftwareText) << info;
    EXPECT_FALSE(PdfinfoField(info, "Author").empty()) << info;
    EXPECT_FALSE(PdfinfoField(info, "CreationDate").empty()) << info;
    const std::string dictionary = RunReader("qpdf --show-object=trailer " + ShellQuote(pdf));
    EXPECT_NE(dictionary.find("/Info 5 0 R"), std::string::npos) << dictionary;
    const std::string infoObject = RunReader("qpdf --show-object=5 " + ShellQuote(pdf));
    EXPECT_NE(infoObject.find("/Copyright"), std::string::npos) << infoObject;
    EXPECT_NE(infoObject.find("/CreationDate (D:"), std::string::npos) << infoObject;

    const std::string svg = folder.File("meta.svg");
    ASSERT_TRUE(SaveVectorFile(svg.c_str(), drawing, WithBackground));
    EXPECT_EQ(XPath(svg, "string(/*[local-name()='svg']/*[local-name()='title'])"), title);
    EXPECT_NE(XPath(svg, "string(/*[local-name()='svg']/*[local-name()='desc'])").find(SoftwareText),
              std::string::npos);
    EXPECT_EQ(XPath(svg, "string(//*[local-name()='creator'])"), AuthorName);
    EXPECT_EQ(XPath(svg, "string(//*[local-name()='rights'])"), CopyrightNotice);
    // A UTC time such as 2000-01-31T12:34:56Z has 20 characters.
    EXPECT_EQ(XPath(svg, "string(//*[local-name()='date'])").size(), 20u);

    const std::string eps = folder.File("meta.eps");
    ASSERT_TRUE(SaveVectorFile(eps.c_str(), drawing, WithBackground));
    const std::string text = FileText(eps);
    // The newlines on both sides make the match cover a whole line, so text before or after the
    // title would fail.
    EXPECT_NE(text.find("\n%%Title: " + title + "\n"), std::string::npos);
    EXPECT_NE(text.find("\n%%Creator: " + std::string(SoftwareText) + "\n"), std::string::npos);
    EXPECT_NE(text.find("\n%%Copyright: "), std::string::npos);
    const auto date = text.find("\n%%CreationDate: ");
    ASSERT_NE(date, std::string::npos);
    // The searched text is 17 characters long with its newline and final space, and the 19 after
    // it are the date and time. A minute's difference is allowed for the time between saving and
    // checking.
    EXPECT_LT(std::labs(SecondsFromNow(text.substr(date + 17, 19))), 60);
}

TEST(VectorWriters, SvgFromMemoryIsTheFilesText)
{
    TemporaryFolder folder;
    const SymbolDrawing drawing = MakeTestDrawing({31.35, 22.85});
    const std::tm utc = CurrentUtcTime();
    std::string document;
    ASSERT_TRUE(FormatSvgDocument(drawing, WithBackground, utc, &document));
    const std::string path = folder.File("memory.svg");
    WriteFileBytes(path, std::vector<std::uint8_t>(document.begin(), document.end()));
    RunReader("xmllint --noout " + ShellQuote(path));
    // Overwrites the file just checked by xmllint, so the text read below comes from
    // SaveVectorFile and is compared with the document made in memory.
    ASSERT_TRUE(SaveVectorFile(path.c_str(), drawing, WithBackground));
    // Unless the second turned in between, the two carry the same time.
    if (FormatCreationTime(utc) == FormatCreationTime(CurrentUtcTime())) {
        EXPECT_EQ(FileText(path), document);
    }
}

TEST(VectorWriters, ExtensionsPickTheFormatInAnyLetterCase)
{
    const struct {
        const char* Name;
        bool Vector;
        const char* Start;
    } cases[] = {
        {"a.pdf", true, "%PDF-1.4\n"}, {"a.PDF", true, "%PDF-1.4\n"},
        {"a.Svg", true, "<?xml"},     {"a.eps", true, "%!PS-Adobe-3.0 EPSF-3.0\n"},
        {"a.EPS", true, "%!PS-Adobe-3.0 EPSF-3.0\n"},
        {"a.png", false, ""},         {"a.pdfx", false, ""},
        {"pdf", false, ""},           {"a.pdf.tga", false, ""},
        {"", false, ""},
    };
    TemporaryFolder folder;
    const SymbolDrawing drawing = MakeTestDrawing({31.35, 22.85});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsVectorFileName(c.Name), c.Vector);
        // The prefix gives even the empty name a file to try, and it adds no dot, so "pdf" becomes
        // "xpdf" and still has no extension.
        const std::string path = folder.File(std::string("x") + c.Name);
        EXPECT_EQ(SaveVectorFile(path.c_str(), drawing, WithBackground), c.Vector);
        if (c.Vector)
            EXPECT_TRUE(FileText(path).starts_with(c.Start));
        else
            EXPECT_FALSE(std::filesystem::exists(path));
    }
    // A null name is answered with false by both functions.
    EXPECT_FALSE(IsVectorFileName(nullptr));
    EXPECT_FALSE(SaveVectorFile(nullptr, drawing, WithBackground));
}

TEST(VectorWriters, RefusedDrawingsMakeNoFile)
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    const auto valid = MakeTestDrawing({31.35, 22.85});
    std::vector<std::pair<const char*, SymbolDrawing>> cases;
    // Each case is a fresh copy of the valid drawing with one value spoiled, so a refusal can only
    // come from that value.
    auto add = [&](const char* why, auto change) {
        SymbolDrawing drawing = valid;
        change(&drawing);
        cases.emplace_back(why, drawing);
    };
    add("zero page width", [](SymbolDrawing* d) { d->PageWidthMm = 0; });
    add("negative page height", [](SymbolDrawing* d) { d->PageHeightMm = -1; });
    add("NaN page height", [=](SymbolDrawing* d) { d->PageHeightMm = NaN; });
    add("infinite page width", [=](SymbolDrawing* d) { d->PageWidthMm = Infinity; });
    add("infinite bar", [=](SymbolDrawing* d) { d->Bars[3].Width = Infinity; });
    // The third path step is the curve, and its second point is a control point. The check must
    // therefore look at every point of a step, not just its end.
    add("NaN outline point", [=](SymbolDrawing* d) { d->Glyphs[2].Points[1].Y = NaN; });

    TemporaryFolder folder;
    for (const auto& [why, drawing] : cases) {
        EXPECT_FALSE(IsWritableDrawing(drawing)) << why;
        for (const char* format : Formats) {
            const std::string path = folder.File(std::string("refused") + format);
            EXPECT_FALSE(SaveVectorFile(path.c_str(), drawing, WithBackground)) << why << format;
        }
    }
    // Looks at the whole folder, so a leftover under another name would be noticed too.
    EXPECT_TRUE(folder.Names().empty());
}

// Each format is judged by the page's numbers as it writes them: SVG in
// millimetres to five decimals, PDF and EPS in points to four. A page one of
// them writes as 0 wide or high makes no file of that format.
TEST(VectorWriters, APageWrittenAsZeroMakesNoFile)
{
    // The limits follow from rounding. 0.00001 mm is still 0.00001 at five decimals, but about
    // 0.000028 points becomes 0.0000 at four. Twice that width is about 0.000057 points and
    // becomes 0.0001, so all three formats accept it.
    const struct {
        const char* Why;
        double PageWidthMm;
        double PageHeightMm;
        bool Svg;
        bool PdfAndEps;
    } cases[] = {
        {"a page 0.0000001 mm wide", 1e-7, 0.5, false, false},
        {"a page 0.0000001 mm high", 0.5, 1e-7, false, false},
        {"a page 0.00001 mm wide: 0.00003 pt", 1e-5, 0.5, true, false},
        {"a page 0.00001 mm high", 0.5, 1e-5, true, false},
        {"a page 0.00002 mm wide: 0.00006 pt", 2e-5, 0.5, true, true},
    };
    TemporaryFolder folder;
    for (const auto& c : cases) {
        // Only the page shrinks; the bars keep their size and reach beyond it, so the answers
        // depend on the page's numbers alone.
        SymbolDrawing drawing = MakeTestDrawing({31.35, 22.85});
        drawing.PageWidthMm = c.PageWidthMm;
        drawing.PageHeightMm = c.PageHeightMm;
        EXPECT_EQ(HasSvgPageSize(drawing), c.Svg) << c.Why;
        EXPECT_EQ(HasPdfPageSize(drawing), c.PdfAndEps) << c.Why;
        EXPECT_EQ(HasEpsPageSize(drawing), c.PdfAndEps) << c.Why;
        for (const char* format : Formats) {
            const bool written = std::string(format) == ".svg" ? c.Svg : c.PdfAndEps;
            const std::string path = folder.File(std::string("page") + format);
            // The cases share file names, so a file left by an earlier case would look like one
            // written by a case that should be refused.
            std::filesystem::remove(path);
            EXPECT_EQ(HasVectorPageSize(path.c_str(), drawing), written) << c.Why << format;
            EXPECT_EQ(SaveVectorFile(path.c_str(), drawing, WithBackground), written) << c.Why << format;
            EXPECT_EQ(std::filesystem::exists(path), written) << c.Why << format;
        }
    }
}

TEST(VectorWriters, FailureToWriteIsReported)
{
    TemporaryFolder folder;
    const SymbolDrawing drawing = MakeTestDrawing({31.35, 22.85});
    for (const char* format : Formats) {
        // Cleared first so that the value checked below comes from this save. The folder in the
        // path does not exist, and the reason must still be in errno when SaveVectorFile returns.
        errno = 0;
        const std::string path = folder.File(std::string("missing/file") + format);
        EXPECT_FALSE(SaveVectorFile(path.c_str(), drawing, WithBackground)) << format;
        EXPECT_EQ(errno, ENOENT) << format;
    }
}

} // namespace
