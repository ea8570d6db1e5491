#include "imagefile/ClipboardBlock.h"

#include "imagefile/LittleEndian.h"
#include "imagefile/RecordedResolution.h"

#include <cstring>
#include <limits>

std::vector<std::uint8_t> MakeClipboardBlock(const BarcodeImage& image, double recordedDpi)
{
    if (!image.Pixels || image.Width <= 0 || image.Height <= 0)
        return {};
    const auto stride = static_cast<std::size_t>(ImageStride(image.Width));
    const auto height = static_cast<std::size_t>(image.Height);

    // Sized as a BITMAPINFO with one colour entry, but the rows follow the
    // header directly: the 4 bytes that are left over are the zeros at the end.
    std::vector<std::uint8_t> block(BitmapInfoHeaderSize + 4 + height * stride, 0);
    std::uint8_t* header = block.data();
    PutLittleEndian32(header + 0, static_cast<std::uint32_t>(BitmapInfoHeaderSize));
    PutLittleEndian32(header + 4, static_cast<std::uint32_t>(image.Width));
    PutLittleEndian32(header + 8, static_cast<std::uint32_t>(image.Height));  // positive: bottom-up
    PutLittleEndian16(header + 12, 1);    // planes
    PutLittleEndian16(header + 14, 24);   // bits per pixel
    // Compression BI_RGB, image size and colour counts stay 0, and so does
    // the resolution unless it is asked for.
    if (RecordsResolution(recordedDpi)) {
        const std::uint32_t pixelsPerMetre = PixelsPerMetre(recordedDpi);
        PutLittleEndian32(header + 24, pixelsPerMetre);
        PutLittleEndian32(header + 28, pixelsPerMetre);
    }

    std::uint8_t* rows = block.data() + BitmapInfoHeaderSize;
    for (std::size_t r = 0; r < height; ++r)
        std::memcpy(rows + r * stride, image.Pixels + (height - 1 - r) * stride, stride);
    return block;
}

std::vector<std::uint8_t> MakeBitmapFile(const std::vector<std::uint8_t>& block)
{
    if (block.size() < BitmapInfoHeaderSize)
        return {};
    const std::size_t fileSize = BitmapFileHeaderSize + block.size();
    if (fileSize > std::numeric_limits<std::uint32_t>::max())
        return {};
    std::vector<std::uint8_t> file(fileSize, 0);
    file[0] = 'B';
    file[1] = 'M';
    PutLittleEndian32(file.data() + 2, static_cast<std::uint32_t>(fileSize));
    PutLittleEndian32(file.data() + 10, static_cast<std::uint32_t>(BitmapFileHeaderSize + BitmapInfoHeaderSize));
    std::memcpy(file.data() + BitmapFileHeaderSize, block.data(), block.size());
    return file;
}
