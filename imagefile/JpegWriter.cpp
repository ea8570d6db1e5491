#include "imagefile/AppendString.h"
#include "imagefile/ImageFormatLimits.h"
#include "imagefile/ImageWriter.h"
#include "imagefile/OutputFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <jpeglib.h>

namespace {

constexpr int MinQuality = 1;
constexpr int MaxQuality = 100;
constexpr std::int32_t RgbBytesPerPixel = 3;

static_assert(MaxJpegSide == JPEG_MAX_DIMENSION, "the shared limit must be the one libjpeg enforces");

// One per write, so that writes on different threads never share a
// recovery point.
struct JpegErrorManager {
    jpeg_error_mgr Standard; // first: libjpeg knows only this part
    std::jmp_buf JpegRecoveryPoint;
};

[[noreturn]] void JpegErrorExit(j_common_ptr common)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(common->err);
    jpeg_destroy(common);
    std::longjmp(manager->JpegRecoveryPoint, 1);
}

int ClampQuality(std::int32_t quality)
{
    return quality < MinQuality ? MinQuality : quality > MaxQuality ? MaxQuality : quality;
}

// The comment as one line of text, or null when the memory cannot be had:
// a comment with a missing part would misstate the metadata.
char* MakeComment(const char* creationTime)
{
    const char* const fragments[] = {
        "Author: ", AuthorName, ", Software: ", SoftwareText, ", Created: ", creationTime, ", ", CopyrightNotice,
    };
    char* text = nullptr;
    std::ptrdiff_t length = 0;
    for (const char* fragment : fragments) {
        const std::ptrdiff_t appended = AppendString(&text, length, fragment);
        if (appended != static_cast<std::ptrdiff_t>(std::strlen(fragment))) {
            std::free(text);
            return nullptr;
        }
        length += appended;
    }
    if (!text)
        text = static_cast<char*>(std::calloc(1, 1));
    return text;
}

// Everything that libjpeg may leave through longjmp lives here, with no
// object that has a destructor. The two heap blocks are made before the
// recovery point is set, so their pointers are still valid after a jump.
bool WriteJpegStream(std::FILE* stream, std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                     std::int32_t quality, std::int32_t rowAlignment, bool bgr, const char* creationTime)
{
    char* const comment = MakeComment(creationTime);
    const std::size_t rowSize = static_cast<std::size_t>(width) * RgbBytesPerPixel;
    JSAMPLE* const rowBuffer = bgr ? static_cast<JSAMPLE*>(std::malloc(rowSize)) : nullptr;
    if (!comment || (bgr && !rowBuffer)) {
        std::free(comment);
        std::free(rowBuffer);
        return false;
    }

    jpeg_compress_struct compressor{};
    JpegErrorManager errors{};
    if (setjmp(errors.JpegRecoveryPoint)) {
        std::free(comment);
        std::free(rowBuffer);
        return false;
    }
    compressor.err = jpeg_std_error(&errors.Standard);
    errors.Standard.error_exit = JpegErrorExit;
    jpeg_create_compress(&compressor);
    jpeg_stdio_dest(&compressor, stream);

    compressor.image_width = static_cast<JDIMENSION>(width);
    compressor.image_height = static_cast<JDIMENSION>(height);
    compressor.input_components = RgbBytesPerPixel;
    compressor.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compressor);
    compressor.dct_method = JDCT_FLOAT;
    jpeg_set_quality(&compressor, ClampQuality(quality), TRUE);
    jpeg_start_compress(&compressor, TRUE);
    jpeg_write_marker(&compressor, JPEG_COM, reinterpret_cast<const JOCTET*>(comment),
                      static_cast<unsigned int>(std::strlen(comment)));

    const std::int64_t stride = SourceStride(width, RgbBytesPerPixel, rowAlignment);
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + std::int64_t{compressor.next_scanline} * stride);
        if (rowBuffer) {
            for (std::size_t p = 0; p < rowSize; p += RgbBytesPerPixel) {
                rowBuffer[p] = row[p + 2];
                rowBuffer[p + 1] = row[p + 1];
                rowBuffer[p + 2] = row[p];
            }
            row = rowBuffer;
        }
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    std::free(comment);
    std::free(rowBuffer);
    return true;
}

} // namespace

bool WriteJpegFile(const char* fileName, std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                   const std::uint8_t* pixels, std::int32_t quality, std::int32_t rowAlignment, bool bgr)
{
    if (!fileName || !pixels || width <= 0 || height <= 0)
        return false;
    // libjpeg takes red-green-blue input of three samples only, and refuses
    // a larger image only once the output file has been started.
    if (bytesPerPixel != RgbBytesPerPixel || width > MaxJpegSide || height > MaxJpegSide)
        return false;

    const std::string creationTime = FormatCreationTime(CurrentUtcTime());
    return WriteOutputFile(fileName, [&](std::FILE* stream) {
        return WriteJpegStream(stream, width, height, pixels, quality, rowAlignment, bgr, creationTime.c_str());
    });
}
