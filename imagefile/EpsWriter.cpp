#include "imagefile/ImageWriter.h"
#include "imagefile/PostScriptPaths.h"
#include "imagefile/VectorText.h"
#include "imagefile/OutputFormats.h"
#include "imagefile/VectorWriter.h"

#include <cmath>
#include <new>

namespace {

constexpr int PointDecimals = 4;

// The path operators PDF content uses, so that one path text serves both.
// rectfill would fill each bar alone; re adds it to the current path.
// They live in a dictionary of their own within save and restore, as an EPS
// file is placed inside another document and must leave its state and
// dictionaries as it found them.
constexpr const char* Operators =
    "save\n"
    "6 dict begin\n"
    "/m /moveto load def\n"
    "/l /lineto load def\n"
    "/c /curveto load def\n"
    "/h /closepath load def\n"
    "/f /fill load def\n"
    "/re { 4 2 roll moveto 1 index 0 rlineto 0 exch rlineto neg 0 rlineto closepath } bind def\n"
    "newpath\n";

// Whole points, rounded outwards so that nothing of the page is cut.
std::string FormatBoundingBox(double widthPoints, double heightPoints)
{
    return "0 0 " + std::to_string(static_cast<long long>(std::ceil(widthPoints))) + " " +
        std::to_string(static_cast<long long>(std::ceil(heightPoints)));
}

std::string FormatEps(const SymbolDrawing& drawing, const VectorWriteOptions& options, const std::tm& utc)
{
    const double width = PageWidthPoints(drawing);
    const double height = PageHeightPoints(drawing);
    std::string hiRes = "0 0 ";
    AppendNumber(&hiRes, width, PointDecimals);
    hiRes += ' ';
    AppendNumber(&hiRes, height, PointDecimals);

    std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n";
    eps += "%%BoundingBox: " + FormatBoundingBox(width, height) + "\n";
    eps += "%%HiResBoundingBox: " + hiRes + "\n";
    eps += "%%Title: " + FormatCommentText(FormatDrawingTitle(drawing).c_str()) + "\n";
    eps += "%%Creator: " + FormatCommentText(SoftwareText) + "\n";
    eps += "%%For: " + FormatCommentText(AuthorName) + "\n";
    eps += "%%CreationDate: " + FormatCreationTime(utc) + " UTC\n";
    eps += "%%Copyright: " + FormatCommentText(CopyrightNotice) + "\n";
    // setcmykcolor is PostScript Level 2 (or a Level 1 CMYK extension).
    eps += "%%LanguageLevel: 2\n";
    eps += "%%DocumentProcessColors: Black\n";
    eps += "%%Pages: 1\n";
    eps += "%%EndComments\n";
    eps += "%%Page: 1 1\n";
    eps += Operators;
    if (options.Background) {
        eps += "0 0 0 0 setcmykcolor\n";
        AppendPageFill(&eps, drawing);
    }
    eps += "0 0 0 1 setcmykcolor\n";
    AppendSymbolPaths(&eps, drawing);
    eps += "end\nrestore\nshowpage\n";
    eps += "%%Trailer\n%%EOF\n";
    return eps;
}

} // namespace

// The whole-point BoundingBox rounds up and never reaches 0; the
// HiResBoundingBox can.
bool HasEpsPageSize(const SymbolDrawing& drawing)
{
    return IsWritableDrawing(drawing) && !PrintsAsZero(PageWidthPoints(drawing), PointDecimals) &&
        !PrintsAsZero(PageHeightPoints(drawing), PointDecimals);
}

bool FormatEpsDocument(const SymbolDrawing& drawing, const VectorWriteOptions& options, const std::tm& utc,
                       std::string* document)
{
    if (!HasEpsPageSize(drawing))
        return false;
    return FormatWritableDrawing(drawing, document, [&](std::string* out) {
        *out = FormatEps(drawing, options, utc);
        return true;
    });
}

OutputError EncodeEps(const OutputContent& content, ByteSink& sink)
{
    return EncodeDocument(content, sink, HasEpsPageSize, FormatEpsDocument);
}
