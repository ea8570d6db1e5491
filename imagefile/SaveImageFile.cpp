#include "imagefile/SaveImageFile.h"

#include "imagefile/OutputFormats.h"

namespace {

const OutputFormat* FindRasterFormat(const char* fileName)
{
    const OutputFormat* format = fileName ? FindOutputFormat(fileName) : nullptr;
    return format && format->Kind == OutputKind::Raster ? format : nullptr;
}

} // namespace

ImageWriter FindImageWriter(const char* fileName)
{
    // The file-name writers of the raster formats, for the callers that
    // still take one.
    const OutputFormat* format = FindRasterFormat(fileName);
    if (!format)
        return nullptr;
    if (format->Encode == EncodePng)
        return WritePngFile;
    if (format->Encode == EncodeJpeg)
        return WriteJpegFile;
    if (format->Encode == EncodeTga)
        return WriteTgaFile;
    return nullptr;
}

bool FitsImageFormat(const char* fileName, std::int32_t width, std::int32_t height)
{
    const OutputFormat* format = FindRasterFormat(fileName);
    return format && FitsOutputFormat(*format, width, height);
}

bool SaveImageFile(const char* fileName, const RasterView& view, const ImageWriteOptions& options)
{
    OutputContent content;
    content.Image = &view;
    content.ImageOptions = options;
    return WriteFileInFormat(fileName, FindRasterFormat(fileName), content);
}
