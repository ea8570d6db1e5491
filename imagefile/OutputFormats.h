#pragma once
#include "barcode/SymbolDrawing.h"
#include "imagefile/ByteSink.h"
#include "imagefile/ImageWriter.h"
#include "imagefile/OutputError.h"
#include "imagefile/VectorWriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every format the program writes, in the order the user sees them: the
// command line's help and --format, the batch's file names, the Save
// dialog's types and the clipboard's MIME types are all made from this list.

enum class OutputKind { Raster, Vector };

// What an encoder is given: the image for a raster format, the drawing for
// a vector one.
struct OutputContent {
    const RasterView* Image = nullptr;
    ImageWriteOptions ImageOptions{};
    const SymbolDrawing* Drawing = nullptr;
    VectorWriteOptions DrawingOptions{};
};

// Refuses content the format cannot write before it begins the sink (so a
// refusal touches no file), then writes and finishes the sink, or abandons
// it on any failure.
using OutputEncoder = OutputError (*)(const OutputContent& content, ByteSink& sink);

struct OutputFormat {
    std::string_view Name;                      // "png": what --format takes
    std::vector<std::string_view> Extensions;   // without the dot; the first is the one proposed
    OutputKind Kind;
    std::string_view DialogLabel;               // the Save dialog's name of the type
    std::string_view MimeType;
    std::int32_t MaxSide;                       // the largest width and height (raster formats)
    bool (*HasPageSize)(const SymbolDrawing&);  // whether the page keeps its size (vector formats)
    OutputEncoder Encode;
};

const std::vector<OutputFormat>& OutputFormats();

// The format whose extension ends the file name (after its last dot, in any
// letter case), or null.
const OutputFormat* FindOutputFormat(std::string_view fileName);

// The format of this name or extension without its dot, as --format takes it
// (in lower case), or null.
const OutputFormat* FindOutputFormatNamed(std::string_view name);

// Every extension, with its dot, in order: ".png, .jpg, .jpeg, .tga, .pdf,
// .svg or .eps" (separator ", ", last one " or "); only those of one kind
// when kind is given.
std::string ListOutputExtensions(bool withDot, const OutputKind* kind = nullptr);

// Whether a raster of these sides fits the format.
bool FitsOutputFormat(const OutputFormat& format, std::int32_t width, std::int32_t height);

// Encodes the content in the format into the sink.
OutputError EncodeOutput(const OutputFormat& format, const OutputContent& content, ByteSink& sink);

// The encoders, one a format.
OutputError EncodePng(const OutputContent& content, ByteSink& sink);
OutputError EncodeJpeg(const OutputContent& content, ByteSink& sink);
OutputError EncodeTga(const OutputContent& content, ByteSink& sink);
OutputError EncodePdf(const OutputContent& content, ByteSink& sink);
OutputError EncodeSvg(const OutputContent& content, ByteSink& sink);
OutputError EncodeEps(const OutputContent& content, ByteSink& sink);

// What every encoder ends with: the sink finished when the encoding
// succeeded, else abandoned, with the sink's own failure taking precedence
// over the encoder's (a write that failed is why the library gave up).
OutputError EndEncoding(ByteSink& sink, OutputError encoding);

// The vector encoders' common part: refuses a drawing the format cannot
// write, formats the document and writes it.
OutputError EncodeDocument(const OutputContent& content, ByteSink& sink, bool (*hasPageSize)(const SymbolDrawing&),
                           VectorFormatter format);

// The file-name entry points of ImageWriter.h and VectorWriter.h: errno is
// set to the failure's system error, if any, for callers of the old kind.
bool WriteFileInFormat(const char* fileName, const OutputFormat* format, const OutputContent& content);
