#pragma once
#include <cstdint>

struct BarcodeImage;

// Which of the first three bytes of a colour pixel is red. Pixels of one or
// two bytes are grey and have no order.
enum class ChannelOrder { RedGreenBlue, BlueGreenRed };

// Pixels a writer reads and never changes: rows top first, each Stride bytes
// after the one before, each pixel BytesPerPixel bytes (1 grey, 2 grey and
// alpha, 3 colour, 4 colour and alpha).
struct RasterView {
    const std::uint8_t* Pixels;
    std::int32_t Width;
    std::int32_t Height;
    std::int32_t BytesPerPixel;
    std::int64_t Stride;
    ChannelOrder Order;
};

// Inclusive range of the bytes a pixel may have.
inline constexpr std::int32_t MinBytesPerPixel = 1;
inline constexpr std::int32_t MaxBytesPerPixel = 4;

// True when the view describes an image that a writer can read: pixels, a
// positive size, a known pixel size and rows that do not overlap, all within
// the reach of a pointer. Whether a format can hold an image of that size is
// the format's own question.
bool IsWritableRaster(const RasterView& view);

// The image as the renderer made it: blue, green, red, rows at ImageStride.
RasterView MakeRasterView(const BarcodeImage& image);
