#pragma once
#include <cstddef>
#include <cstdint>

struct DrawingContext;
struct PixelMemory;

// The one raster type: 24 bits per pixel in the order blue, green, red, rows
// top-down, each row padded to a multiple of 4 bytes. The default record is
// the empty image. A record owns its drawing context and pixel memory and
// releases them when it ends, so it moves but is never copied: two records
// of the same memory would free it twice. A record with Pixels but neither
// MemoryDC nor Bitmap views pixels owned elsewhere and frees nothing.
struct BarcodeImage {
    std::uint8_t* Pixels = nullptr;       // first byte of the top row; null without pixel memory
    DrawingContext* MemoryDC = nullptr;   // draws text into the pixels; null when there is none
    PixelMemory* Bitmap = nullptr;        // owns the pixel memory; null when there is none
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    BarcodeImage() = default;
    // Takes over the context and the pixel memory given, if any.
    BarcodeImage(std::uint8_t* pixels, DrawingContext* memoryDC, PixelMemory* bitmap, std::int32_t width,
                 std::int32_t height);
    BarcodeImage(BarcodeImage&& other) noexcept;
    BarcodeImage& operator=(BarcodeImage&& other) noexcept;
    BarcodeImage(const BarcodeImage&) = delete;
    BarcodeImage& operator=(const BarcodeImage&) = delete;
    ~BarcodeImage();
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
// within MaxImageBytes, pixel memory of width x height, releasing what the
// record held first. False only for a null record; callers test Pixels.
bool CreateBarcodeImage(BarcodeImage* image, std::int32_t width, std::int32_t height);

// Frees whatever the record holds and empties it, ahead of the record's own
// end where memory should go early. Safe on an empty record, and repeatable.
bool ReleaseBarcodeImage(BarcodeImage* image);

// Paints columns [left, right) of rows [0, rows) black.
bool FillBar(std::uint8_t* pixels, std::int32_t width, std::int32_t rows,
             std::int32_t left, std::int32_t right);
