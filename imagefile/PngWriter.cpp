#include "imagefile/ImageFormatLimits.h"
#include "imagefile/ImageWriter.h"
#include "imagefile/OutputFile.h"
#include "imagefile/RecordedResolution.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr int BitDepth = 8;
constexpr int CompressionLevel = 1; // the fastest; barcodes compress well anyway
constexpr std::size_t TextCount = 4;
constexpr std::size_t PhysSize = 9;   // pixels per unit across and down, then the unit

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
    auto* stream = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, stream) != length)
        png_error(png, "write failed");
}

// The stream is flushed, and checked, once the file is complete.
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

// Everything that libpng may leave through longjmp lives here, with no object
// that has a destructor, so that the jump skips nothing but plain data.
bool WritePngStream(std::FILE* stream, const RasterView& view, const ImageWriteOptions& options,
                    const char* creationTime)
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
    png_set_write_fn(png, stream, PngWriteData, PngFlushData);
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

    if (view.Order == ChannelOrder::BlueGreenRed)
        png_set_bgr(png);
    png_set_packing(png);
    png_set_compression_level(png, CompressionLevel);
    // Choosing a filter for every row cost two thirds of the write; a
    // barcode's rows mostly repeat the one above, which Up turns into zeros,
    // so Up alone loses only a few per cent of size.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    if (RecordsResolution(options.RecordedDpi))
        WritePhysChunk(png, options.RecordedDpi);

    for (std::int32_t y = 0; y < view.Height; ++y) {
        png_bytep row = const_cast<png_bytep>(view.Pixels + y * view.Stride);
        png_write_rows(png, &row, 1);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WritePngFile(const char* fileName, const RasterView& view, const ImageWriteOptions& options)
{
    if (!fileName || !IsWritableRaster(view))
        return false;

    const std::string creationTime = FormatCreationTime(CurrentUtcTime());
    return WriteOutputFile(fileName, [&](std::FILE* stream) {
        return WritePngStream(stream, view, options, creationTime.c_str());
    });
}

std::vector<std::uint8_t> EncodePngImage(const RasterView& view, const ImageWriteOptions& options)
{
    if (!IsWritableRaster(view))
        return {};
    char* buffer = nullptr;
    std::size_t size = 0;
    try {
        const std::string creationTime = FormatCreationTime(CurrentUtcTime());
        std::FILE* stream = open_memstream(&buffer, &size);
        if (!stream)
            return {};
        const bool written = WritePngStream(stream, view, options, creationTime.c_str());
        // The buffer and its size are final only once the stream is closed.
        const bool closed = std::fclose(stream) == 0;
        const std::unique_ptr<char, void (*)(void*)> owned(buffer, std::free);
        if (!written || !closed || !buffer)
            return {};
        return std::vector<std::uint8_t>(buffer, buffer + size);
    } catch (const std::bad_alloc&) {
        return {};
    }
}
