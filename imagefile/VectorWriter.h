#pragma once
#include "barcode/SymbolDrawing.h"

#include <ctime>
#include <new>
#include <string>

// The vector formats (PDF, SVG, EPS) of a SymbolDrawing. Their page is the
// drawing's page to the hundred-thousandth of a millimetre, whatever the
// image resolution; black is pure K (#000000 in SVG), so a press prints the
// bars in one ink. Each file carries the same author, software, copyright
// and creation time as the raster files.

struct VectorWriteOptions {
    // A white page under the symbol keeps its quiet zones clear wherever it
    // is placed; without it the page shows through.
    bool Background;
};

// Whether a drawing can make a file: a page of positive, finite size and
// only finite coordinates. Every writer refuses the others and creates no
// file.
bool IsWritableDrawing(const SymbolDrawing& drawing);

// Whether a writable drawing's page keeps its size in the format, with the
// page's numbers written as the format writes them (PDF's MediaBox, SVG's
// width and height, EPS's bounding boxes): a page far below a micrometre
// rounds to 0 there, and readers refuse the file. Each writer refuses such a
// drawing and creates no file.
bool HasPdfPageSize(const SymbolDrawing& drawing);
bool HasSvgPageSize(const SymbolDrawing& drawing);
bool HasEpsPageSize(const SymbolDrawing& drawing);

// The same for the format the file name's extension names; false for a name
// of no vector format.
bool HasVectorPageSize(const char* fileName, const SymbolDrawing& drawing);

// The whole file as text, written at the moment utc; false (and *document
// untouched) when the drawing is refused or memory runs short.
bool FormatPdfDocument(const SymbolDrawing& drawing, const VectorWriteOptions& options, const std::tm& utc,
                       std::string* document);
bool FormatSvgDocument(const SymbolDrawing& drawing, const VectorWriteOptions& options, const std::tm& utc,
                       std::string* document);
bool FormatEpsDocument(const SymbolDrawing& drawing, const VectorWriteOptions& options, const std::tm& utc,
                       std::string* document);

// What every vector format does around its own formatting: a refused drawing
// makes no document, and memory running short is a refusal, not a crash.
template <typename Format>
bool FormatWritableDrawing(const SymbolDrawing& drawing, std::string* document, Format format)
{
    if (!IsWritableDrawing(drawing))
        return false;
    try {
        return format(document);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

using VectorFormatter = bool (*)(const SymbolDrawing& drawing, const VectorWriteOptions& options, const std::tm& utc,
                                 std::string* document);

// Whether the file name's extension (".pdf", ".svg", ".eps", in any letter
// case) names a vector format.
bool IsVectorFileName(const char* fileName);

// Writes the drawing now, in the format the extension names, through the
// same safe replacement as the raster writers. False when the name is
// missing or names no vector format (no file is touched), the drawing is
// refused, or the file cannot be written (errno tells why).
bool SaveVectorFile(const char* fileName, const SymbolDrawing& drawing, const VectorWriteOptions& options);

