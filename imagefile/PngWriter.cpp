#include "imagefile/ImageFormatLimits.h"
#include "imagefile/ImageWriter.h"
#include "imagefile/OutputFormats.h"
#include "imagefile/PngRepeatedRows.h"
#include "imagefile/RecordedResolution.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int BitDepth = 8;
constexpr int CompressionLevel = 1; // the fastest; barcodes compress well anyway
constexpr std::size_t TextCount = 4;
constexpr std::size_t PhysSize = 9;   // pixels per unit across and down, then the unit
constexpr int WindowBits = 15;
constexpr int MemoryLevel = 8;        // zlib's and libpng's default
constexpr std::size_t IdatBytes = 8192;   // what libpng puts in one chunk
// Repeated rows go to zlib in blocks of about this size, so a run costs a few
// calls instead of one a row. The block stays small: each of its fresh pages
// is a page fault in a process that writes one small image.
constexpr std::size_t FedRepeatedRowBytes = 32 * 1024;
// Runs of repeated rows at least this long are encoded by us rather than by
// zlib. Each needs a full flush (zlib clears its hash table and forgets the
// rows before), which the shortest runs do not pay back in time or in size.
// At this length the default image's short run below the bars is encoded
// too.
constexpr std::size_t MinEncodedRunBytes = 4 * 1024;
// Our encoded bytes reach the image data in pieces of about this size.
constexpr std::size_t EncodedPieceBytes = 4096;
// zlib counts its input in 32 bits; a row of a very wide image goes in parts.
constexpr std::size_t MaxDeflateInput = std::size_t{1} << 30;

static_assert(static_cast<png_uint_32>(MaxPngSide) == PNG_UINT_31_MAX, "the format's own limit");

// Colour type by bytes per pixel.
constexpr std::array<int, MaxBytesPerPixel> ColourTypes = {
    PNG_COLOR_TYPE_GRAY,
    PNG_COLOR_TYPE_GRAY_ALPHA,
    PNG_COLOR_TYPE_RGB,
    PNG_COLOR_TYPE_RGB_ALPHA,
};

// A short write ends the whole write at once: libpng would otherwise carry on
// and produce a truncated file that looks complete to us.
void PngWriteData(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<ByteSink*>(png_get_io_ptr(png));
    if (!sink->Write(data, length))
        png_error(png, "write failed");
}

// The sink is flushed, and checked, once the file is complete.
void PngFlushData(png_structp /*png*/)
{
}

void PngIgnoreMessage(png_structp /*png*/, png_const_charp /*message*/)
{
}

// libpng's errors must never return to the library; this leaves through the
// recovery point that WritePngStream sets.
[[noreturn]] void PngAbandonWrite(png_structp png, png_const_charp /*message*/)
{
    png_longjmp(png, 1);
}

png_charp TextOf(const char* text)
{
    return const_cast<png_charp>(text);
}

// Written by hand rather than through png_set_pHYs, which would place it
// before the text chunks: readers find it either way, and the files keep the
// metadata first.
void WritePhysChunk(png_structp png, double dpi)
{
    png_byte data[PhysSize] = {};
    const png_uint_32 pixelsPerMetre = PixelsPerMetre(dpi);
    png_save_uint_32(data, pixelsPerMetre);
    png_save_uint_32(data + 4, pixelsPerMetre);
    data[8] = PNG_RESOLUTION_METER;
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("pHYs"), data, PhysSize);
}

// What the image data is made with. It lives outside the function that
// libpng may leave through longjmp, so that the jump cannot skip the release
// of zlib's state or of the rows.
struct ImageDataEncoder {
    explicit ImageDataEncoder(const RasterView& view)
        : RowBytes(static_cast<std::size_t>(view.Width) * static_cast<std::size_t>(view.BytesPerPixel)),
          Previous(RowBytes), Current(RowBytes), Filtered(RowBytes + 1), Output(IdatBytes)
    {
        const std::size_t line = RowBytes + 1;
        RepeatedRowsPerBlock = std::max<std::size_t>(1, FedRepeatedRowBytes / line);
        // Under Up a row equal to the one above is its filter byte and zeros.
        RepeatedRows.assign(RepeatedRowsPerBlock * line, 0);
        for (std::size_t r = 0; r < RepeatedRowsPerBlock; ++r)
            RepeatedRows[r * line] = PngUpFilter;
        LineChecksum = adler32_z(adler32_z(0, nullptr, 0), RepeatedRows.data(), line);
        Encoded.reserve(2 * EncodedPieceBytes);
    }
    ImageDataEncoder(const ImageDataEncoder&) = delete;
    ImageDataEncoder& operator=(const ImageDataEncoder&) = delete;
    ~ImageDataEncoder()
    {
        if (Started)
            deflateEnd(&Stream);
    }

    std::size_t RowBytes;
    std::vector<std::uint8_t> Previous;    // the row above in file order; zeros above the first
    std::vector<std::uint8_t> Current;
    std::vector<std::uint8_t> Filtered;
    std::vector<std::uint8_t> RepeatedRows;
    std::size_t RepeatedRowsPerBlock = 0;
    uLong LineChecksum = 0;                // Adler-32 of one repeated row
    std::vector<std::uint8_t> Encoded;     // deflate bytes of our own, on their way out
    RunBlockCode RunCode;                  // made for the first run encoded
    bool RunBlocks = true;                 // long runs as blocks of our own rather than through zlib
    std::vector<std::uint8_t> Output;
    z_stream Stream{};
    bool Started = false;
    uLong Checksum = 0;                    // Adler-32 of all the rows so far
};

void WriteImageDataChunk(png_structp png, ImageDataEncoder& encoder, std::size_t size)
{
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), encoder.Output.data(), size);
    encoder.Stream.next_out = encoder.Output.data();
    encoder.Stream.avail_out = static_cast<uInt>(encoder.Output.size());
}

// Bytes of our own making into the image data, behind zlib's output.
void AppendImageData(png_structp png, ImageDataEncoder& encoder, const std::uint8_t* data, std::size_t size)
{
    z_stream& stream = encoder.Stream;
    while (size > 0) {
        const std::size_t piece = std::min<std::size_t>(size, stream.avail_out);
        std::memcpy(stream.next_out, data, piece);
        stream.next_out += piece;
        stream.avail_out -= static_cast<uInt>(piece);
        data += piece;
        size -= piece;
        if (stream.avail_out == 0)
            WriteImageDataChunk(png, encoder, encoder.Output.size());
    }
}

// Compresses the bytes into the image data, writing a chunk whenever one is
// full; a flush other than Z_NO_FLUSH completes before this returns. The
// caller has counted the bytes into the checksum.
void DeflateUncountedImageData(png_structp png, ImageDataEncoder& encoder, const std::uint8_t* data, std::size_t size,
                               int flush)
{
    z_stream& stream = encoder.Stream;
    do {
        const std::size_t piece = std::min(size, MaxDeflateInput);
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = static_cast<uInt>(piece);
        data += piece;
        size -= piece;
        const int pieceFlush = size == 0 ? flush : Z_NO_FLUSH;
        for (;;) {
            const int result = deflate(&stream, pieceFlush);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                png_error(png, "deflate failed");
            if (result == Z_STREAM_END)
                break;
            // Room left over means zlib has taken all the input and done the flush.
            if (stream.avail_out > 0)
                break;
            WriteImageDataChunk(png, encoder, encoder.Output.size());
        }
    } while (size > 0);
}

// The same, counting the bytes into the checksum.
void DeflateImageData(png_structp png, ImageDataEncoder& encoder, const std::uint8_t* data, std::size_t size,
                      int flush)
{
    // adler32_z starts afresh when given no bytes.
    if (size > 0)
        encoder.Checksum = adler32_z(encoder.Checksum, data, size);
    DeflateUncountedImageData(png, encoder, data, size, flush);
}

// The repeated rows are all alike, so their checksum comes from one row's by
// doubling rather than from summing them all again, which would read every
// byte of a run that the block itself never reads. Adler-32 needs the length
// only modulo its prime, which keeps the doubled lengths from overflowing.
void CountRepeatedRows(ImageDataEncoder& encoder, std::size_t rows)
{
    constexpr std::size_t AdlerPrime = 65521;
    uLong piece = encoder.LineChecksum;
    std::size_t pieceBytes = (encoder.RowBytes + 1) % AdlerPrime;
    for (; rows > 0; rows >>= 1) {
        if (rows & 1)
            encoder.Checksum = adler32_combine(encoder.Checksum, piece, static_cast<z_off_t>(pieceBytes));
        piece = adler32_combine(piece, piece, static_cast<z_off_t>(pieceBytes));
        pieceBytes = pieceBytes * 2 % AdlerPrime;
    }
}

void DeflateRepeatedRows(png_structp png, ImageDataEncoder& encoder, std::size_t rows)
{
    CountRepeatedRows(encoder, rows);
    const std::size_t line = encoder.RowBytes + 1;
    while (rows > 0) {
        const std::size_t block = std::min(rows, encoder.RepeatedRowsPerBlock);
        DeflateUncountedImageData(png, encoder, encoder.RepeatedRows.data(), block * line, Z_NO_FLUSH);
        rows -= block;
    }
}

// A long run of rows equal to the one above, encoded by us as one block:
// deflating its zeros is a search through bytes known in advance. The full
// flush before
// it ends every reference back, so what zlib makes after it refers only to
// what zlib has seen since.
void EncodeRepeatedRows(png_structp png, ImageDataEncoder& encoder, std::size_t rows)
{
    if (encoder.RunCode.Header.empty())
        encoder.RunCode = MakeRunBlockCode(encoder.RowBytes);
    const RunBlockCode& code = encoder.RunCode;
    DeflateImageData(png, encoder, nullptr, 0, Z_FULL_FLUSH);
    CountRepeatedRows(encoder, rows);
    std::vector<std::uint8_t>& encoded = encoder.Encoded;
    encoded.assign(code.Header.begin(), code.Header.end());
    BitPacker packer{encoded, code.HeaderLastBits, code.HeaderBits};
    for (; rows > 0; --rows) {
        PutRepeatedRow(packer, code, encoder.RowBytes);
        if (encoded.size() >= EncodedPieceBytes) {
            AppendImageData(png, encoder, encoded.data(), encoded.size());
            encoded.clear();
        }
    }
    FinishRunBlock(packer, code);
    AppendImageData(png, encoder, encoded.data(), encoded.size());
}

void WriteRepeatedRows(png_structp png, ImageDataEncoder& encoder, std::size_t rows)
{
    if (encoder.RunBlocks && rows * (encoder.RowBytes + 1) >= MinEncodedRunBytes)
        EncodeRepeatedRows(png, encoder, rows);
    else
        DeflateRepeatedRows(png, encoder, rows);
}

// The zlib header that zlib itself would write for our window and level.
void AppendZlibHeader(png_structp png, ImageDataEncoder& encoder)
{
    constexpr unsigned Method = Z_DEFLATED | (WindowBits - 8) << 4;
    constexpr unsigned FastestLevel = 0;   // what zlib records for levels below 2
    static_assert(CompressionLevel < 2, "the recorded level is the fastest");
    unsigned flags = FastestLevel << 6;
    flags += 31 - (Method << 8 | flags) % 31;
    const std::uint8_t header[] = {static_cast<std::uint8_t>(Method), static_cast<std::uint8_t>(flags)};
    AppendImageData(png, encoder, header, sizeof header);
}

// The rows, filtered with Up, as one zlib stream in IDAT chunks. Up alone:
// choosing a filter for every row means trying every filter on every row,
// while a barcode's rows mostly repeat the one above, which Up turns into
// zeros. Rows
// equal to the one above are counted and go in together.
void WriteImageData(png_structp png, ImageDataEncoder& encoder, const RasterView& view)
{
    // Raw deflate: the header and the checksum are ours, since our encoding
    // of long runs of repeated rows reaches the stream behind zlib's back.
    if (deflateInit2(&encoder.Stream, CompressionLevel, Z_DEFLATED, -WindowBits, MemoryLevel, Z_FILTERED) != Z_OK)
        png_error(png, "deflate cannot start");
    encoder.Started = true;
    encoder.Stream.next_out = encoder.Output.data();
    encoder.Stream.avail_out = static_cast<uInt>(encoder.Output.size());
    encoder.Checksum = adler32_z(0, nullptr, 0);
    AppendZlibHeader(png, encoder);

    const std::size_t rowBytes = encoder.RowBytes;
    const bool swapRedAndBlue = view.Order == ChannelOrder::BlueGreenRed && view.BytesPerPixel >= 3;
    const auto pixelBytes = static_cast<std::size_t>(view.BytesPerPixel);
    std::uint8_t* previous = encoder.Previous.data();
    std::uint8_t* current = encoder.Current.data();
    std::uint8_t* filtered = encoder.Filtered.data();
    std::size_t repeated = 0;
    for (std::int32_t y = 0; y < view.Height; ++y) {
        const std::uint8_t* source = view.Pixels + y * view.Stride;
        if (y > 0 && std::memcmp(source, source - view.Stride, rowBytes) == 0) {
            ++repeated;
            continue;
        }
        WriteRepeatedRows(png, encoder, repeated);
        repeated = 0;

        std::memcpy(current, source, rowBytes);
        if (swapRedAndBlue)
            for (std::size_t x = 0; x < rowBytes; x += pixelBytes)
                std::swap(current[x], current[x + 2]);
        filtered[0] = PngUpFilter;
        for (std::size_t i = 0; i < rowBytes; ++i)
            filtered[i + 1] = static_cast<std::uint8_t>(current[i] - previous[i]);
        DeflateImageData(png, encoder, filtered, rowBytes + 1, Z_NO_FLUSH);
        std::swap(previous, current);
    }
    WriteRepeatedRows(png, encoder, repeated);
    DeflateImageData(png, encoder, nullptr, 0, Z_FINISH);

    const uLong checksum = encoder.Checksum;
    const std::uint8_t trailer[] = {static_cast<std::uint8_t>(checksum >> 24), static_cast<std::uint8_t>(checksum >> 16),
                                    static_cast<std::uint8_t>(checksum >> 8), static_cast<std::uint8_t>(checksum)};
    AppendImageData(png, encoder, trailer, sizeof trailer);
    const std::size_t rest = encoder.Output.size() - encoder.Stream.avail_out;
    if (rest > 0)
        WriteImageDataChunk(png, encoder, rest);
}

// Everything that libpng may leave through longjmp lives here, with no object
// that has a destructor, so that the jump skips nothing but plain data.
bool WritePngStream(ByteSink& sink, const RasterView& view, const ImageWriteOptions& options,
                    const char* creationTime, ImageDataEncoder& encoder)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngAbandonWrite, PngIgnoreMessage);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }

    // libpng's default limit of a million pixels per side would refuse wide
    // images that the format, and the readers, take.
    png_set_user_limits(png, static_cast<png_uint_32>(MaxPngSide), static_cast<png_uint_32>(MaxPngSide));
    png_set_write_fn(png, &sink, PngWriteData, PngFlushData);
    png_set_IHDR(png, info, static_cast<png_uint_32>(view.Width), static_cast<png_uint_32>(view.Height), BitDepth,
                 ColourTypes[static_cast<std::size_t>(view.BytesPerPixel - 1)], PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);

    png_text texts[TextCount] = {};
    const char* const keys[TextCount] = {"Author", "Software", "Copyright", "Creation Time"};
    const char* const values[TextCount] = {AuthorName, SoftwareText, CopyrightNotice, creationTime};
    for (std::size_t i = 0; i < TextCount; ++i) {
        texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
        texts[i].key = TextOf(keys[i]);
        texts[i].text = TextOf(values[i]);
        texts[i].text_length = std::strlen(values[i]);
    }
    png_set_text(png, info, texts, static_cast<int>(TextCount));

    png_write_info(png, info);
    if (RecordsResolution(options.RecordedDpi))
        WritePhysChunk(png, options.RecordedDpi);
    encoder.RunBlocks = options.PngRunBlocks;
    WriteImageData(png, encoder, view);
    // png_write_end refuses a file whose image data libpng did not write
    // itself; everything it would add before the end was written above.
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

OutputError EncodePng(const OutputContent& content, ByteSink& sink)
{
    if (!content.Image || !IsWritableRaster(*content.Image))
        return {OutputFailure::ContentRefused, 0, {}};
    const RasterView& view = *content.Image;
    try {
        const std::string creationTime = FormatCreationTime(CurrentUtcTime());
        ImageDataEncoder encoder(view);
        if (OutputError begun = sink.Begin())
            return begun;
        // libpng's and zlib's own failures set no errno: they are the
        // encoder's, unless the sink refused the bytes first.
        const bool written = WritePngStream(sink, view, content.ImageOptions, creationTime.c_str(), encoder);
        return EndEncoding(sink, written ? OutputError{} : OutputError{OutputFailure::EncoderFailed, 0, {}});
    } catch (const std::bad_alloc&) {
        return EndEncoding(sink, OutputError{OutputFailure::OutOfMemory, 0, {}});
    }
}

bool WritePngFile(const char* fileName, const RasterView& view, const ImageWriteOptions& options)
{
    OutputContent content;
    content.Image = &view;
    content.ImageOptions = options;
    return WriteFileInFormat(fileName, FindOutputFormatNamed("png"), content);
}

std::vector<std::uint8_t> EncodePngImage(const RasterView& view, const ImageWriteOptions& options)
{
    OutputContent content;
    content.Image = &view;
    content.ImageOptions = options;
    MemorySink sink;
    if (EncodePng(content, sink))
        return {};
    return std::move(sink.Bytes);
}
