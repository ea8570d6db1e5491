/*
 * Holds the table of formats, finds entries by file name or extension and runs their encoders.
 * WriteFileInFormat puts a FileSink around the file name and passes it to EncodeOutput, which
 * calls the entry's Encode function. EncodeDocument does the shared work for vector formats, and
 * EndEncoding settles whether the sink is finished or abandoned. The order of the table is also
 * the order in which ListOutputExtensions names the extensions.
 */
#include "imagefile/OutputFormats.h"

#include "imagefile/ImageFormatLimits.h"

#include <cerrno>
#include <limits>
#include <new>

namespace {

// A vector format holds any symbol; only its page size can fail.
constexpr std::int32_t AnySide = std::numeric_limits<std::int32_t>::max();

// Folds only A to Z: extensions and names are plain ASCII, and a byte of a
// UTF-8 name must not fold into one of them.
char FoldAsciiCase(char c)
{
    // Plain comparisons rather than tolower, whose result depends on the locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAsciiCase(a[i]) != FoldAsciiCase(b[i]))
            return false;
    return true;
}

} // namespace

const std::vector<OutputFormat>& OutputFormats()
{
    // Built on the first call and never changed, so pointers to its entries stay valid for the
    // callers of the find functions.
    static const std::vector<OutputFormat> formats = {
        {"png", {"png"}, OutputKind::Raster, "PNG files", "image/png", MaxPngSide, nullptr, EncodePng},
        {"jpg", {"jpg", "jpeg"}, OutputKind::Raster, "JPEG files", "image/jpeg", MaxJpegSide, nullptr, EncodeJpeg},
        {"tga", {"tga"}, OutputKind::Raster, "Targa files", "image/x-tga", MaxTgaSide, nullptr, EncodeTga},
        {"pdf", {"pdf"}, OutputKind::Vector, "PDF document", "application/pdf", AnySide, HasPdfPageSize, EncodePdf},
        {"svg", {"svg"}, OutputKind::Vector, "SVG image", "image/svg+xml", AnySide, HasSvgPageSize, EncodeSvg},
        {"eps", {"eps"}, OutputKind::Vector, "EPS image", "application/postscript", AnySide, HasEpsPageSize,
         EncodeEps},
    };
    return formats;
}

const OutputFormat* FindOutputFormat(std::string_view fileName)
{
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return nullptr;
    // "a.b.PNG" gives "PNG". A name ending in a dot gives an empty extension, and "x.png/file"
    // gives "png/file"; neither matches an entry.
    const std::string_view extension = fileName.substr(dot + 1);
    for (const OutputFormat& format : OutputFormats())
        for (const std::string_view known : format.Extensions)
            if (EqualIgnoringAsciiCase(extension, known))
                return &format;
    return nullptr;
}

const OutputFormat* FindOutputFormatNamed(std::string_view name)
{
    // Name itself is not compared, so an entry is found by its name only because Extensions
    // repeats it. "jpeg" finds the jpg entry, while "JPEG" finds none.
    for (const OutputFormat& format : OutputFormats())
        for (const std::string_view known : format.Extensions)
            if (name == known)
                return &format;
    return nullptr;
}

std::string ListOutputExtensions(bool withDot, const OutputKind* kind)
{
    std::vector<std::string_view> extensions;
    for (const OutputFormat& format : OutputFormats())
        if (!kind || format.Kind == *kind)
            extensions.insert(extensions.end(), format.Extensions.begin(), format.Extensions.end());
    std::string list;
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        // For the raster kind without dots this makes "png, jpg, jpeg or tga": at i = 3, i + 1
        // equals the size 4 and " or " is used.
        if (i > 0)
            list += i + 1 == extensions.size() ? " or " : ", ";
        if (withDot)
            list += '.';
        list += extensions[i];
    }
    return list;
}

bool FitsOutputFormat(const OutputFormat& format, std::int32_t width, std::int32_t height)
{
    // The limit is inclusive: a Targa side of 65535 fits and 65536 does not. Zero and negative
    // sides pass, as only the upper limit is tested here.
    return width <= format.MaxSide && height <= format.MaxSide;
}

OutputError EncodeOutput(const OutputFormat& format, const OutputContent& content, ByteSink& sink)
{
    OutputError error = format.Encode(content, sink);
    // Encoders return refusals without a path, so the sink's is filled in; a path already set is
    // kept.
    if (error && error.Path.empty())
        error.Path = sink.Path();
    return error;
}

OutputError EndEncoding(ByteSink& sink, OutputError encoding)
{
    if (!encoding)
        return sink.Finish();
    sink.Abandon();
    // Read after Abandon, so a sink has to keep its write failure through that call.
    return sink.WriteFailure() ? sink.WriteFailure() : encoding;
}

OutputError EncodeDocument(const OutputContent& content, ByteSink& sink, bool (*hasPageSize)(const SymbolDrawing&),
                           VectorFormatter format)
{
    if (!content.Drawing || !hasPageSize(*content.Drawing))
        return {OutputFailure::ContentRefused, 0, {}};
    // The whole document is formatted before Begin, so running out of memory here leaves the sink
    // untouched.
    std::string document;
    // The drawing was accepted, so only memory can fail the formatting.
    if (!format(*content.Drawing, content.DrawingOptions, CurrentUtcTime(), &document))
        return {OutputFailure::OutOfMemory, 0, {}};
    if (OutputError begun = sink.Begin())
        return begun;
    const bool written = sink.Write(document.data(), document.size());
    return EndEncoding(sink, written ? OutputError{} : sink.WriteFailure());
}

bool WriteFileInFormat(const char* fileName, const OutputFormat* format, const OutputContent& content)
{
    if (!fileName || !format)
        return false;
    FileSink sink(fileName);
    const OutputError error = EncodeOutput(*format, content, sink);
    // Failures without a system error do not set errno here, so false alone does not mean that
    // errno holds the reason.
    if (error.SystemError != 0)
        errno = error.SystemError;
    return !error;
}
