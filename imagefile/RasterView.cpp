#include "imagefile/RasterView.h"

#include "barcode/BarcodeImage.h"

#include <cstddef>
#include <limits>

namespace {

constexpr std::int32_t BarcodeBytesPerPixel = 3;

} // namespace

bool IsWritableRaster(const RasterView& view)
{
    if (!view.Pixels || view.Width <= 0 || view.Height <= 0)
        return false;
    if (view.BytesPerPixel < MinBytesPerPixel || view.BytesPerPixel > MaxBytesPerPixel)
        return false;
    if (view.Stride < std::int64_t{view.Width} * view.BytesPerPixel)
        return false;
    // The last row's start must be an offset that pointer arithmetic can
    // take; a larger one cannot address memory that exists.
    return view.Stride <= std::numeric_limits<std::ptrdiff_t>::max() / view.Height;
}

RasterView MakeRasterView(const BarcodeImage& image)
{
    return {image.Pixels, image.Width, image.Height, BarcodeBytesPerPixel, ImageStride(image.Width),
            ChannelOrder::BlueGreenRed};
}
