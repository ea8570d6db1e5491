#include "barcode/BarcodeImage.h"

#include "barcode/DrawingContext.h"
#include "platform/AlignedMemory.h"
#include "platform/MemoryHints.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// A raster of this size or more asks for transparent huge pages: the first
// touch of each 4 KiB page of a fresh raster is a page fault, which can cost
// more than rendering into it, and a 2 MiB page is faulted in once for 512
// of them. Even the default 300 dpi image spans about a hundred small pages.
constexpr std::uint64_t HugePageRasterBytes = std::uint64_t{256} << 10;
constexpr std::uint64_t HugePageBytes = std::uint64_t{2} << 20;

struct PixelMemory {
    std::uint8_t* Bytes;
    // From AllocateAligned, which only FreeAligned takes back.
    bool Aligned;
};

// Memory from malloc, aligned and rounded to whole huge pages when large
// enough for them to pay; the advice is only a hint, and the memory serves
// as it is where the kernel does not take it.
static std::uint8_t* AllocatePixelBytes(std::uint64_t bytes, bool* aligned)
{
    *aligned = bytes >= HugePageRasterBytes;
    if (!*aligned)
        return static_cast<std::uint8_t*>(std::malloc(bytes));
    const std::uint64_t rounded = (bytes + HugePageBytes - 1) & ~(HugePageBytes - 1);
    void* memory = AllocateAligned(HugePageBytes, rounded);
    if (memory)
        AdviseHugePages(memory, rounded);
    return static_cast<std::uint8_t*>(memory);
}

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
    memory->Bytes = AllocatePixelBytes(bytes, &memory->Aligned);
    if (!memory->Bytes) {
        delete memory;
        return nullptr;
    }
    return memory;
}

BarcodeImage::BarcodeImage(std::uint8_t* pixels, DrawingContext* memoryDC, PixelMemory* bitmap, std::int32_t width,
                           std::int32_t height)
    : Pixels(pixels), MemoryDC(memoryDC), Bitmap(bitmap), Width(width), Height(height)
{
}

BarcodeImage::BarcodeImage(BarcodeImage&& other) noexcept
    : Pixels(std::exchange(other.Pixels, nullptr)), MemoryDC(std::exchange(other.MemoryDC, nullptr)),
      Bitmap(std::exchange(other.Bitmap, nullptr)), Width(std::exchange(other.Width, 0)),
      Height(std::exchange(other.Height, 0))
{
}

BarcodeImage& BarcodeImage::operator=(BarcodeImage&& other) noexcept
{
    if (this != &other) {
        ReleaseBarcodeImage(this);
        Pixels = std::exchange(other.Pixels, nullptr);
        MemoryDC = std::exchange(other.MemoryDC, nullptr);
        Bitmap = std::exchange(other.Bitmap, nullptr);
        Width = std::exchange(other.Width, 0);
        Height = std::exchange(other.Height, 0);
    }
    return *this;
}

BarcodeImage::~BarcodeImage()
{
    ReleaseBarcodeImage(this);
}

bool CreateBarcodeImage(BarcodeImage* image, std::int32_t width, std::int32_t height)
{
    if (!image)
        return false;
    ReleaseBarcodeImage(image);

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
        if (image->Bitmap->Aligned)
            FreeAligned(image->Bitmap->Bytes);
        else
            std::free(image->Bitmap->Bytes);
        delete image->Bitmap;
    }
    image->Pixels = nullptr;
    image->MemoryDC = nullptr;
    image->Bitmap = nullptr;
    image->Width = 0;
    image->Height = 0;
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
