#include "app/ClipboardContent.h"

#include "imagefile/ClipboardBlock.h"
#include "imagefile/ImageWriter.h"

#include <utility>

namespace {

// png: the image already encoded, or empty to encode it here.
ClipboardContent EncodeContent(const BarcodeImage& image, BarcodeImage* release, double recordedDpi,
                               std::vector<std::uint8_t> png, std::string svg)
{
    ClipboardContent content{};
    content.Width = image.Width;
    content.Height = image.Height;
    content.RecordedDpi = recordedDpi;
    content.Svg = std::move(svg);
    if (!image.Pixels || image.Width <= 0 || image.Height <= 0) {
        if (release)
            ReleaseBarcodeImage(release);
        return content;
    }
    // Our own PNG writer rather than the toolkit's: that one states a
    // resolution in every PNG (the screen's, or 96 dpi, when the image has
    // none), which gives the symbol a wrong size where it is pasted.
    content.Png = std::move(png);
    if (content.Png.empty()) {
        ImageWriteOptions options{};
        options.RecordedDpi = recordedDpi;
        content.Png = EncodePngImage(MakeRasterView(image), options);
    }
    {
        const std::vector<std::uint8_t> block = MakeClipboardBlock(image, recordedDpi);
        if (release)
            ReleaseBarcodeImage(release);
        content.Bitmap = MakeBitmapFile(block);
    }
    if (content.Png.empty() || content.Bitmap.empty()) {
        content.Png.clear();
        content.Bitmap.clear();
    }
    return content;
}

} // namespace

ClipboardContent MakeClipboardContent(const BarcodeImage& image, double recordedDpi, std::string svg)
{
    return EncodeContent(image, nullptr, recordedDpi, {}, std::move(svg));
}

ClipboardContent TakeClipboardContent(BarcodeImage* image, double recordedDpi, std::vector<std::uint8_t> png,
                                      std::string svg)
{
    // The image is read through the record it is moved into until the early
    // release, after which only the block is read.
    BarcodeImage taken = std::move(*image);
    return EncodeContent(taken, &taken, recordedDpi, std::move(png), std::move(svg));
}

bool HasClipboardImage(const ClipboardContent& content)
{
    return !content.Png.empty() && !content.Bitmap.empty();
}
