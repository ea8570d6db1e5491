#include "imagefile/ImageWriter.h"
#include "imagefile/PostScriptPaths.h"
#include "imagefile/VectorText.h"
#include "imagefile/OutputFormats.h"
#include "imagefile/VectorWriter.h"

#include <zlib.h>

#include <array>
#include <limits>
#include <cstdio>
#include <new>

namespace {

constexpr int PointDecimals = 4;
constexpr std::size_t ObjectCount = 5;   // catalog, page tree, page, content, information
constexpr int InfoObject = 5;

// The PDF date form, D:YYYYMMDDHHmmSS with Z for UTC.
std::string FormatPdfDate(const std::tm& utc)
{
    char text[32] = {};
    std::strftime(text, sizeof text - 1, "D:%Y%m%d%H%M%SZ", &utc);
    return text;
}

std::string FormatContent(const SymbolDrawing& drawing, const VectorWriteOptions& options)
{
    std::string content;
    if (options.Background) {
        content += "0 0 0 0 k\n";
        AppendPageFill(&content, drawing);
    }
    content += "0 0 0 1 k\n";
    AppendSymbolPaths(&content, drawing);
    return content;
}

// A content stream is a few dozen kilobytes of short, repeating tokens: a
// 4 KiB window finds nearly every match the default 32 KiB would, and keeps
// zlib's state small enough for the allocator to reuse instead of mapping
// (and faulting in) fresh pages on every file. The fastest level compresses
// such text nearly as well as the default, with far less searching.
constexpr int WindowBits = 12;
constexpr int MemoryLevel = 6;

bool Deflate(const std::string& data, std::string* compressed)
{
    if (data.size() > std::numeric_limits<uInt>::max())
        return false;
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, WindowBits, MemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    compressed->resize(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed->data());
    stream.avail_out = static_cast<uInt>(compressed->size());
    const int result = deflate(&stream, Z_FINISH);
    compressed->resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

std::string FormatInfo(const SymbolDrawing& drawing, const std::tm& utc)
{
    return "<< /Title " + FormatPdfTextString(FormatDrawingTitle(drawing).c_str()) +
        " /Author " + FormatPdfTextString(AuthorName) +
        " /Creator " + FormatPdfTextString(SoftwareText) +
        " /Producer " + FormatPdfTextString(SoftwareText) +
        " /CreationDate " + FormatPdfTextString(FormatPdfDate(utc).c_str()) +
        " /Copyright " + FormatPdfTextString(CopyrightNotice) + " >>";
}

// Builds the file; the cross-reference table needs every object's offset,
// so the whole file is made before any of it is written.
std::string FormatPdf(const SymbolDrawing& drawing, const std::string& stream, const std::tm& utc)
{
    std::string mediaBox = "[0 0 ";
    AppendNumber(&mediaBox, PageWidthPoints(drawing), PointDecimals);
    mediaBox += ' ';
    AppendNumber(&mediaBox, PageHeightPoints(drawing), PointDecimals);
    mediaBox += ']';

    const std::array<std::string, ObjectCount> bodies = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " /Resources << >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(stream.size()) + " /Filter /FlateDecode >>\nstream\n" + stream +
            "\nendstream",
        FormatInfo(drawing, utc),
    };

    // The binary comment tells transfer programs that the file is not text.
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::array<std::size_t, ObjectCount> offsets{};
    for (std::size_t i = 0; i < ObjectCount; ++i) {
        offsets[i] = pdf.size();
        pdf += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(ObjectCount + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(ObjectCount + 1) + " /Root 1 0 R /Info " +
        std::to_string(InfoObject) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

bool HasPdfPageSize(const SymbolDrawing& drawing)
{
    return IsWritableDrawing(drawing) && !PrintsAsZero(PageWidthPoints(drawing), PointDecimals) &&
        !PrintsAsZero(PageHeightPoints(drawing), PointDecimals);
}

bool FormatPdfDocument(const SymbolDrawing& drawing, const VectorWriteOptions& options, const std::tm& utc,
                       std::string* document)
{
    if (!HasPdfPageSize(drawing))
        return false;
    return FormatWritableDrawing(drawing, document, [&](std::string* out) {
        std::string stream;
        if (!Deflate(FormatContent(drawing, options), &stream))
            return false;
        *out = FormatPdf(drawing, stream, utc);
        return true;
    });
}

OutputError EncodePdf(const OutputContent& content, ByteSink& sink)
{
    return EncodeDocument(content, sink, HasPdfPageSize, FormatPdfDocument);
}
