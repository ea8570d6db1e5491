#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Pixels as a decoder hands them out: rows top first, no padding.
struct DecodedImage {
    bool Ok;
    std::int32_t Width;
    std::int32_t Height;
    std::int32_t Channels;
    std::vector<std::uint8_t> Pixels;
};

// Decodes with libpng the file's own samples (grey, grey-alpha, RGB or RGBA,
// 8 bits), given the bytes per pixel it is expected to hold; not Ok when it
// holds another layout. Any size the format allows, also wider or higher
// than a million pixels.
DecodedImage DecodePngFile(const std::string& path, std::int32_t channels);

// Decodes with libjpeg to red, green, blue, chroma not smoothed.
DecodedImage DecodeJpegFile(const std::string& path);

struct PngChunk {
    std::string Type;
    std::vector<std::uint8_t> Data;
};

// The chunks after the signature, read from the raw bytes; empty when the
// signature is missing.
std::vector<PngChunk> ReadPngChunks(const std::vector<std::uint8_t>& bytes);

struct JpegSegment {
    std::uint8_t Marker;            // the byte after 0xFF
    std::vector<std::uint8_t> Data; // the payload after the length field
};

// The markers from SOI up to and including SOS, read from the raw bytes.
std::vector<JpegSegment> ReadJpegHeaderSegments(const std::vector<std::uint8_t>& bytes);

// The bytes from the first segment after APP0 and COM to the end of the
// file: tables, headers and scan data, without the parts that carry the
// time of writing.
std::vector<std::uint8_t> JpegBytesFromFirstTable(const std::vector<std::uint8_t>& bytes);

// Seconds between a "%Y-%m-%d %H:%M:%S" UTC text and now; a huge value when
// the text is not of that form.
long SecondsFromNow(const std::string& utcText);
