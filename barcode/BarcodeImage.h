#pragma once
#include <cstddef>
#include <cstdint>

struct DrawingContext;
struct PixelMemory;

// The one raster type: 24 bits per pixel in the order blue, green, red, rows
// top-down, each row padded to a multiple of 4 bytes. The all-zero record is
// the empty image.
struct BarcodeImage {
    std::uint8_t* Pixels;       // first byte of the top row; null without pixel memory
    DrawingContext* MemoryDC;   // draws text into the pixels; null when there is none
    PixelMemory* Bitmap;        // owns the pixel memory; null when there is none
    std::int32_t Width;
    std::int32_t Height;
};

// Largest pixel block we are willing to allocate. A request above it is
// treated like a failed allocation, so absurd settings fail at once instead
// of exhausting memory.
inline constexpr std::uint64_t MaxImageBytes = std::uint64_t{1} << 30;

// Bytes from the start of one row to the next.
std::int64_t ImageStride(std::int32_t width);

// Bytes of pixel memory an image of positive width and height needs; what is
// held against MaxImageBytes.
std::uint64_t ImageBytes(std::int32_t width, std::int32_t height);

// Gives the record a new drawing context and, when the size is positive and
// within MaxImageBytes, pixel memory of width x height. Does not release what
// the record held. False only for a null record; callers test Pixels.
bool CreateBarcodeImage(BarcodeImage* image, std::int32_t width, std::int32_t height);

// Frees whatever the record holds and zeroes it. Safe on an empty record.
bool ReleaseBarcodeImage(BarcodeImage* image);

// Paints columns [left, right) of rows [0, rows) black.
bool FillBar(std::uint8_t* pixels, std::int32_t width, std::int32_t rows,
             std::int32_t left, std::int32_t right);
