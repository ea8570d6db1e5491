#include "imagefile/ImageFormatLimits.h"
#include "imagefile/ImageWriter.h"
#include "imagefile/OutputFormats.h"
#include "imagefile/RecordedResolution.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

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
// What libjpeg's own file destination buffers; the bytes do not depend on it.
constexpr std::size_t DestinationBufferBytes = 4096;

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

// libjpeg's destination into a byte sink, in blocks as its file destination
// writes them. A block the sink refuses ends the write through the error
// manager, as a failed write of that destination does.
struct SinkDestination {
    jpeg_destination_mgr Manager;   // first: libjpeg knows only this part
    ByteSink* Sink;
    JOCTET Buffer[DestinationBufferBytes];
};

void StartDestination(j_compress_ptr compressor)
{
    auto* destination = reinterpret_cast<SinkDestination*>(compressor->dest);
    destination->Manager.next_output_byte = destination->Buffer;
    destination->Manager.free_in_buffer = DestinationBufferBytes;
}

boolean EmptyDestination(j_compress_ptr compressor)
{
    auto* destination = reinterpret_cast<SinkDestination*>(compressor->dest);
    if (!destination->Sink->Write(destination->Buffer, DestinationBufferBytes))
        ERREXIT(compressor, JERR_FILE_WRITE);
    StartDestination(compressor);
    return TRUE;
}

void TerminateDestination(j_compress_ptr compressor)
{
    auto* destination = reinterpret_cast<SinkDestination*>(compressor->dest);
    const std::size_t used = DestinationBufferBytes - destination->Manager.free_in_buffer;
    if (used > 0 && !destination->Sink->Write(destination->Buffer, used))
        ERREXIT(compressor, JERR_FILE_WRITE);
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
// False with *outOfMemory telling whether libjpeg ran short of memory.
bool WriteJpegStream(SinkDestination& destination, const RasterView& view, const ImageWriteOptions& options,
                     const std::string& comment, bool* outOfMemory)
{
    jpeg_compress_struct compressor{};
    JpegErrorManager errors{};
    if (setjmp(errors.JpegRecoveryPoint)) {
        *outOfMemory = errors.Standard.msg_code == JERR_OUT_OF_MEMORY;
        return false;
    }
    compressor.err = jpeg_std_error(&errors.Standard);
    errors.Standard.error_exit = JpegErrorExit;
    jpeg_create_compress(&compressor);
    destination.Manager.init_destination = StartDestination;
    destination.Manager.empty_output_buffer = EmptyDestination;
    destination.Manager.term_destination = TerminateDestination;
    compressor.dest = &destination.Manager;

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

OutputError EncodeJpeg(const OutputContent& content, ByteSink& sink)
{
    if (!content.Image || !IsWritableRaster(*content.Image))
        return {OutputFailure::ContentRefused, 0, {}};
    const RasterView& view = *content.Image;
    // libjpeg takes red-green-blue input of three samples only, and refuses
    // a larger image only once the output file has been started.
    if (view.BytesPerPixel != RgbBytesPerPixel)
        return {OutputFailure::ContentRefused, 0, {}};
    if (view.Width > MaxJpegSide || view.Height > MaxJpegSide)
        return {OutputFailure::TooLargeForFormat, 0, {}};

    // Made here, outside the reach of libjpeg's jumps; without memory for it
    // there is no file, as a comment with a missing part would misstate the
    // metadata.
    std::string comment;
    std::unique_ptr<SinkDestination> destination;
    try {
        comment = MakeComment(FormatCreationTime(CurrentUtcTime()));
        destination = std::make_unique<SinkDestination>();
    } catch (const std::bad_alloc&) {
        return {OutputFailure::OutOfMemory, 0, {}};
    }
    destination->Sink = &sink;
    if (OutputError begun = sink.Begin())
        return begun;
    bool outOfMemory = false;
    if (WriteJpegStream(*destination, view, content.ImageOptions, comment, &outOfMemory))
        return EndEncoding(sink, {});
    return EndEncoding(sink, {outOfMemory ? OutputFailure::OutOfMemory : OutputFailure::EncoderFailed, 0, {}});
}

bool WriteJpegFile(const char* fileName, const RasterView& view, const ImageWriteOptions& options)
{
    OutputContent content;
    content.Image = &view;
    content.ImageOptions = options;
    return WriteFileInFormat(fileName, FindOutputFormatNamed("jpg"), content);
}
