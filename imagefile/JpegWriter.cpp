#include "imagefile/ImageFormatLimits.h"
#include "imagefile/ImageWriter.h"
#include "imagefile/OutputFile.h"
#include "imagefile/RecordedResolution.h"

#include <csetjmp>
#include <cstdio>
#include <new>
#include <string>

#include <jpeglib.h>

// libjpeg-turbo reads blue-first rows as they are; plain libjpeg would need
// a copy of every row.
#ifndef JCS_EXTENSIONS
#error "the JPEG writer needs libjpeg-turbo's extended colour spaces"
#endif

namespace {

constexpr int MinQuality = 1;
constexpr int MaxQuality = 100;
constexpr std::int32_t RgbBytesPerPixel = 3;
constexpr UINT8 DensityInDotsPerInch = 1;   // JFIF's density unit 1; 0 gives only the aspect ratio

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

// The one comment line that carries the metadata.
std::string MakeComment(const std::string& creationTime)
{
    return std::string("Author: ") + AuthorName + ", Software: " + SoftwareText + ", Created: " + creationTime + ", " +
        CopyrightNotice;
}

// Everything that libjpeg may leave through longjmp lives here, with no
// object that has a destructor; the comment belongs to the caller.
bool WriteJpegStream(std::FILE* stream, const RasterView& view, const ImageWriteOptions& options,
                     const std::string& comment)
{
    jpeg_compress_struct compressor{};
    JpegErrorManager errors{};
    if (setjmp(errors.JpegRecoveryPoint))
        return false;
    compressor.err = jpeg_std_error(&errors.Standard);
    errors.Standard.error_exit = JpegErrorExit;
    jpeg_create_compress(&compressor);
    jpeg_stdio_dest(&compressor, stream);

    compressor.image_width = static_cast<JDIMENSION>(view.Width);
    compressor.image_height = static_cast<JDIMENSION>(view.Height);
    compressor.input_components = RgbBytesPerPixel;
    compressor.in_color_space = view.Order == ChannelOrder::BlueGreenRed ? JCS_EXT_BGR : JCS_RGB;
    jpeg_set_defaults(&compressor);
    compressor.dct_method = JDCT_FLOAT;
    jpeg_set_quality(&compressor, ClampQuality(options.JpegQuality), TRUE);
    if (RecordsResolution(options.RecordedDpi)) {
        compressor.density_unit = DensityInDotsPerInch;
        compressor.X_density = JfifDotsPerInch(options.RecordedDpi);
        compressor.Y_density = compressor.X_density;
    }
    jpeg_start_compress(&compressor, TRUE);
    jpeg_write_marker(&compressor, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.data()),
                      static_cast<unsigned int>(comment.size()));

    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(view.Pixels + std::int64_t{compressor.next_scanline} * view.Stride);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    return true;
}

} // namespace

bool WriteJpegFile(const char* fileName, const RasterView& view, const ImageWriteOptions& options)
{
    if (!fileName || !IsWritableRaster(view))
        return false;
    // libjpeg takes red-green-blue input of three samples only, and refuses
    // a larger image only once the output file has been started.
    if (view.BytesPerPixel != RgbBytesPerPixel || view.Width > MaxJpegSide || view.Height > MaxJpegSide)
        return false;

    // Made here, outside the reach of libjpeg's jumps; without memory for it
    // there is no file, as a comment with a missing part would misstate the
    // metadata.
    std::string comment;
    try {
        comment = MakeComment(FormatCreationTime(CurrentUtcTime()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return WriteOutputFile(fileName, [&](std::FILE* stream) {
        return WriteJpegStream(stream, view, options, comment);
    });
}
