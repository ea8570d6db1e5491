#include "imagefile/ImageWriter.h"
#include "imagefile/VectorText.h"
#include "imagefile/OutputFormats.h"
#include "imagefile/VectorWriter.h"

#include <new>

namespace {

// A hundred-thousandth of a millimetre: 10 nm, far below any output's dot.
constexpr int MmDecimals = 5;

void AppendMm(std::string* out, double mm)
{
    AppendNumber(out, mm, MmDecimals);
}

void AppendPoint(std::string* out, DrawingPoint point)
{
    AppendMm(out, point.X);
    out->push_back(' ');
    AppendMm(out, point.Y);
}

// The bars and the digits in one path, so a viewer antialiases no seam
// between neighbours.
std::string FormatPathData(const SymbolDrawing& drawing)
{
    std::string data;
    for (const DrawingRect& bar : drawing.Bars) {
        data += 'M';
        AppendPoint(&data, {bar.Left, bar.Top});
        data += 'H';
        AppendMm(&data, bar.Left + bar.Width);
        data += 'V';
        AppendMm(&data, bar.Top + bar.Height);
        data += 'H';
        AppendMm(&data, bar.Left);
        data += "Z\n";
    }
    for (const PathStep& step : drawing.Glyphs) {
        switch (step.Verb) {
        case PathVerb::MoveTo:
            data += 'M';
            AppendPoint(&data, step.Points[0]);
            break;
        case PathVerb::LineTo:
            data += 'L';
            AppendPoint(&data, step.Points[0]);
            break;
        case PathVerb::CubicTo:
            data += 'C';
            AppendPoint(&data, step.Points[0]);
            data += ' ';
            AppendPoint(&data, step.Points[1]);
            data += ' ';
            AppendPoint(&data, step.Points[2]);
            break;
        case PathVerb::Close:
            data += "Z\n";
            break;
        }
    }
    return data;
}

std::string FormatIsoTime(const std::tm& utc)
{
    char text[32] = {};
    std::strftime(text, sizeof text - 1, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string FormatMetadata(const std::string& title, const std::tm& utc)
{
    return "<metadata>\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
           " xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
           "<rdf:Description rdf:about=\"\">\n"
           "<dc:title>" + title + "</dc:title>\n"
           "<dc:creator>" + EscapeXmlText(AuthorName) + "</dc:creator>\n"
           "<dc:rights>" + EscapeXmlText(CopyrightNotice) + "</dc:rights>\n"
           "<dc:date>" + FormatIsoTime(utc) + "</dc:date>\n"
           "<dc:source>" + EscapeXmlText(SoftwareText) + "</dc:source>\n"
           "<dc:format>image/svg+xml</dc:format>\n"
           "</rdf:Description>\n"
           "</rdf:RDF>\n"
           "</metadata>\n";
}

std::string FormatSvg(const SymbolDrawing& drawing, const VectorWriteOptions& options, const std::tm& utc)
{
    std::string width;
    std::string height;
    AppendMm(&width, drawing.PageWidthMm);
    AppendMm(&height, drawing.PageHeightMm);
    const std::string title = EscapeXmlText(FormatDrawingTitle(drawing).c_str());

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + width +
        "mm\" height=\"" + height + "mm\" viewBox=\"0 0 " + width + " " + height + "\">\n";
    svg += "<title>" + title + "</title>\n";
    svg += "<desc>" + title + ", made by " + EscapeXmlText(SoftwareText) + " on " + FormatCreationTime(utc) +
        " UTC. " + EscapeXmlText(CopyrightNotice) + "</desc>\n";
    svg += FormatMetadata(title, utc);
    if (options.Background)
        svg += "<rect x=\"0\" y=\"0\" width=\"" + width + "\" height=\"" + height + "\" fill=\"#ffffff\"/>\n";
    if (!drawing.Bars.empty() || !drawing.Glyphs.empty())
        svg += "<path fill=\"#000000\" fill-rule=\"nonzero\" d=\"" + FormatPathData(drawing) + "\"/>\n";
    svg += "</svg>\n";
    return svg;
}

} // namespace

bool HasSvgPageSize(const SymbolDrawing& drawing)
{
    return IsWritableDrawing(drawing) && !PrintsAsZero(drawing.PageWidthMm, MmDecimals) &&
        !PrintsAsZero(drawing.PageHeightMm, MmDecimals);
}

bool FormatSvgDocument(const SymbolDrawing& drawing, const VectorWriteOptions& options, const std::tm& utc,
                       std::string* document)
{
    if (!HasSvgPageSize(drawing))
        return false;
    return FormatWritableDrawing(drawing, document, [&](std::string* out) {
        *out = FormatSvg(drawing, options, utc);
        return true;
    });
}

OutputError EncodeSvg(const OutputContent& content, ByteSink& sink)
{
    return EncodeDocument(content, sink, HasSvgPageSize, FormatSvgDocument);
}
