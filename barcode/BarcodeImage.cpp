#include "barcode/BarcodeImage.h"

#include "barcode/DrawingContext.h"

#include <cstring>
#include <new>

struct PixelMemory {
    std::uint8_t* Bytes;
};

std::int64_t ImageStride(std::int32_t width)
{
    return (std::int64_t{width} * 3 + 3) & ~std::int64_t{3};
}

std::uint64_t ImageBytes(std::int32_t width, std::int32_t height)
{
    return static_cast<std::uint64_t>(ImageStride(width)) * static_cast<std::uint64_t>(height);
}

static PixelMemory* AllocatePixels(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    const std::uint64_t bytes = ImageBytes(width, height);
    if (bytes > MaxImageBytes)
        return nullptr;
    auto* memory = new (std::nothrow) PixelMemory{};
    if (!memory)
        return nullptr;
    memory->Bytes = new (std::nothrow) std::uint8_t[bytes];
    if (!memory->Bytes) {
        delete memory;
        return nullptr;
    }
    return memory;
}

bool CreateBarcodeImage(BarcodeImage* image, std::int32_t width, std::int32_t height)
{
    if (!image)
        return false;
    *image = BarcodeImage{};

    image->MemoryDC = CreateDrawingContext();
    if (!image->MemoryDC)
        return true;

    image->Bitmap = AllocatePixels(width, height);
    if (image->Bitmap) {
        image->Pixels = image->Bitmap->Bytes;
        SelectRaster(image->MemoryDC, image->Pixels, width, height, ImageStride(width));
    }
    image->Width = width;
    image->Height = height;
    return true;
}

bool ReleaseBarcodeImage(BarcodeImage* image)
{
    if (!image)
        return false;
    if (image->MemoryDC)
        DeleteDrawingContext(image->MemoryDC);
    if (image->Bitmap) {
        delete[] image->Bitmap->Bytes;
        delete image->Bitmap;
    }
    *image = BarcodeImage{};
    return true;
}

bool FillBar(std::uint8_t* pixels, std::int32_t width, std::int32_t rows,
             std::int32_t left, std::int32_t right)
{
    if (!pixels)
        return false;
    const std::int64_t stride = ImageStride(width);
    if (right <= left)
        return true;
    const std::size_t count = static_cast<std::size_t>(right - left) * 3;
    for (std::int32_t r = 0; r < rows; ++r)
        std::memset(pixels + r * stride + std::int64_t{left} * 3, 0, count);
    return true;
}
