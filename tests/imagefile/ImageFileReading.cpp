/*
 * Decodes PNG and JPEG files to tightly packed pixels through libpng and libjpeg, and separately
 * walks the raw bytes of such files, so that tests can check both picture and container. The two
 * file decoders open the stream and own the result; the stream decoders beneath them get their
 * pixel buffer through a callback once the header has given the size. A library error jumps back
 * to a recovery point, which frees the decoder and yields false. The byte walkers take no part in
 * decoding and stop at the first piece that does not fit.
 */
#include "tests/imagefile/ImageFileReading.h"

#include "tests/support/TestSupport.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <sstream>

#include <jpeglib.h>
#include <png.h>

namespace {

constexpr std::size_t PngSignatureSize = 8;

// PNG stores its lengths high byte first: 00 00 00 0D gives 13. Each byte is widened before its
// shift, since a promoted int would take a high byte of 0x80 or more into its sign bit.
std::uint32_t Big32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

// Standard must stay the first member: libjpeg hands back only a pointer to it, and the error
// handler casts that to the whole struct.
struct TestJpegErrors {
    jpeg_error_mgr Standard;
    std::jmp_buf RecoveryPoint;
};

[[noreturn]] void LeaveJpegDecoding(j_common_ptr common)
{
    std::longjmp(reinterpret_cast<TestJpegErrors*>(common->err)->RecoveryPoint, 1);
}

// No C++ objects here: libjpeg leaves through longjmp.
bool DecodeJpegStream(std::FILE* stream, std::uint8_t* (*grow)(void*, std::size_t, std::int32_t, std::int32_t),
                      void* target)
{
    jpeg_decompress_struct decoder{};
    TestJpegErrors errors{};
    decoder.err = jpeg_std_error(&errors.Standard);
    // Set after jpeg_std_error, which fills in all the handlers and would overwrite these.
    errors.Standard.error_exit = LeaveJpegDecoding;
    errors.Standard.output_message = [](j_common_ptr) {};
    // Armed before the decoder is created, because creation can already report an error. The
    // zeroed decoder makes destroying it valid even then.
    if (setjmp(errors.RecoveryPoint)) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    jpeg_create_decompress(&decoder);
    jpeg_stdio_src(&decoder, stream);
    jpeg_read_header(&decoder, TRUE);
    // Output settings belong between reading the header, which resets them to defaults, and
    // starting decompression, which fixes the output size used below.
    decoder.out_color_space = JCS_RGB;
    // Chroma replicated, not interpolated, so that a colour stays within its
    // block and tests can compare blocks exactly.
    decoder.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&decoder);
    const std::size_t rowSize = std::size_t{decoder.output_width} * 3;
    std::uint8_t* pixels = grow(target, rowSize * decoder.output_height, static_cast<std::int32_t>(decoder.output_width),
                                static_cast<std::int32_t>(decoder.output_height));
    while (decoder.output_scanline < decoder.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the row address is worked out anew on
        // each pass.
        JSAMPROW row = pixels + rowSize * decoder.output_scanline;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return true;
}

[[noreturn]] void LeavePngDecoding(png_structp png, png_const_charp /*message*/)
{
    png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp /*png*/, png_const_charp /*message*/)
{
}

// The file's own 8-bit samples, which must be the colour type that the
// expected bytes per pixel give. Any width and height the format allows:
// libpng's default limit of a million pixels per side is lifted. No C++
// objects here: libpng leaves through longjmp.
bool DecodePngStream(std::FILE* stream, std::int32_t channels,
                     std::uint8_t* (*grow)(void*, std::size_t, std::int32_t, std::int32_t), void* target)
{
    // Indexed by channels - 1, so 3 picks RGB; the caller has to keep channels within 1 to 4.
    static constexpr int ColourTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                          PNG_COLOR_TYPE_RGB_ALPHA};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, LeavePngDecoding, IgnorePngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // A null info short-circuits before setjmp. Both pointers are set before the recovery point
    // and not changed until they are destroyed, so they still hold good after a jump.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Must precede png_read_info, which checks the header's size against the limits.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_init_io(png, stream);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // The row size below counts one byte per sample, and the loop reads each row once; 16-bit
    // samples or interlaced passes would break both.
    if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != ColourTypes[channels - 1] ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const std::size_t rowSize = std::size_t{width} * static_cast<std::size_t>(channels);
    std::uint8_t* pixels = grow(target, rowSize * height, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, pixels + rowSize * y, nullptr);
    // Reads on to the end chunk, so an error after the last row also fails the decoding.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

DecodedImage DecodePngFile(const std::string& path, std::int32_t channels)
{
    DecodedImage decoded{};
    if (channels < 1 || channels > 4)
        return decoded;
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (!stream)
        return decoded;
    // Captures nothing, so it converts to the plain function pointer the stream decoder takes. The
    // returned address stays valid because Pixels is not resized again during decoding.
    auto grow = [](void* target, std::size_t size, std::int32_t width, std::int32_t height) {
        auto* image = static_cast<DecodedImage*>(target);
        image->Pixels.resize(size);
        image->Width = width;
        image->Height = height;
        return image->Pixels.data();
    };
    // A failure after the buffer was made leaves size and pixels filled in, so Ok alone tells
    // whether they count.
    decoded.Ok = DecodePngStream(stream, channels, grow, &decoded);
    decoded.Channels = channels;
    std::fclose(stream);
    return decoded;
}

DecodedImage DecodeJpegFile(const std::string& path)
{
    DecodedImage decoded{};
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (!stream)
        return decoded;
    auto grow = [](void* target, std::size_t size, std::int32_t width, std::int32_t height) {
        auto* image = static_cast<DecodedImage*>(target);
        image->Pixels.resize(size);
        image->Width = width;
        image->Height = height;
        return image->Pixels.data();
    };
    decoded.Ok = DecodeJpegStream(stream, grow, &decoded);
    decoded.Channels = 3;
    std::fclose(stream);
    return decoded;
}

std::vector<PngChunk> ReadPngChunks(const std::vector<std::uint8_t>& bytes)
{
    static constexpr std::uint8_t Signature[PngSignatureSize] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<PngChunk> chunks;
    if (bytes.size() < PngSignatureSize || !std::equal(Signature, Signature + PngSignatureSize, bytes.begin()))
        return chunks;
    std::size_t at = PngSignatureSize;
    // Twelve bytes are the least a chunk takes: length, type and CRC, four each. The CRC is
    // stepped over.
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = Big32(&bytes[at]);
        // The loop condition keeps this subtraction from wrapping. In a 33-byte file, a first
        // chunk of length 13 just fits: 33 - 8 - 12 = 13. A chunk that does not fit ends the list,
        // keeping those before it.
        if (length > bytes.size() - at - 12)
            break;
        PngChunk chunk;
        chunk.Type.assign(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        chunk.Data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return chunks;
}

std::vector<JpegSegment> ReadJpegHeaderSegments(const std::vector<std::uint8_t>& bytes)
{
    std::vector<JpegSegment> segments;
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return segments;
    // SOI has no length field, so it is added by hand with empty data.
    segments.push_back({0xD8, {}});
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const std::uint8_t marker = bytes[at + 1];
        const std::size_t length = std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        // The length counts its own two bytes but not the marker's: 16 means 14 bytes of payload
        // and a step of 18. Below 2, the payload would end before it began.
        if (length < 2 || at + 2 + length > bytes.size())
            break;
        segments.push_back({marker, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                                              bytes.begin() + static_cast<std::ptrdiff_t>(at + 2 + length))});
        // Compressed scan data follows SOS without a length, so the walk cannot go on.
        if (marker == 0xDA)
            break;
        at += 2 + length;
    }
    return segments;
}

std::vector<std::uint8_t> JpegBytesFromFirstTable(const std::vector<std::uint8_t>& bytes)
{
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF && (bytes[at + 1] == 0xE0 || bytes[at + 1] == 0xFE))
        at += 2 + (std::size_t{bytes[at + 2]} << 8 | bytes[at + 3]);
    // A length that points past the end leaves the offset beyond the data, and so does input
    // shorter than two bytes; both give an empty result.
    return at <= bytes.size() ? std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end())
                              : std::vector<std::uint8_t>{};
}

long SecondsFromNow(const std::string& utcText)
{
    std::tm utc{};
    std::istringstream text(utcText);
    text >> std::get_time(&utc, "%Y-%m-%d %H:%M:%S");
    // The length check turns away shortened fields that get_time may accept, and peek turns away
    // trailing text. fail() is asked first because peek at the end of the stream can itself set
    // the fail state.
    if (utcText.size() != 19 || text.fail() || text.peek() != std::char_traits<char>::eof())
        return 1L << 30;
    // Positive for a time in the past, negative for one ahead.
    return static_cast<long>(std::time(nullptr) - UtcSeconds(utc));
}
