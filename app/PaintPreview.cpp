#include "app/PaintPreview.h"

#include <algorithm>

namespace {

void FillIfNotEmpty(PreviewTarget& target, std::int32_t left, std::int32_t top,
                    std::int32_t right, std::int32_t bottom)
{
    if (right > left && bottom > top)
        target.FillRectangle(left, top, right, bottom, PreviewBackground);
}

// Half the spare room, rounded toward minus infinity like an arithmetic
// shift; no spare room puts the image at the frame's edge.
std::int32_t CentreOffset(std::int32_t frame, std::int32_t image)
{
    const std::int64_t spare = std::int64_t{frame} - image;
    if (spare <= 0)
        return 0;
    return static_cast<std::int32_t>(spare / 2);
}

} // namespace

bool PaintPreview(PreviewTarget& target, std::int32_t frameWidth, std::int32_t frameHeight,
                  const BarcodeImage* image)
{
    if (!image)
        return false;
    const std::int32_t x = CentreOffset(frameWidth, image->Width);
    const std::int32_t y = CentreOffset(frameHeight, image->Height);
    // The image's far edges, cut at the frame: what lies beyond is clipped
    // away anyway, and the sums cannot overflow.
    const auto right = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{x} + image->Width, frameWidth));
    const auto bottom = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{y} + image->Height, frameHeight));

    // An image left without pixel memory (a size that could not be
    // allocated) shows as background rather than as undefined pixels.
    if (image->Pixels)
        target.CopyImage(x, y, *image);
    else
        FillIfNotEmpty(target, x, y, right, bottom);

    FillIfNotEmpty(target, x, 0, right, y);
    FillIfNotEmpty(target, x, bottom, right, frameHeight);
    FillIfNotEmpty(target, 0, 0, x, frameHeight);
    FillIfNotEmpty(target, right, 0, frameWidth, frameHeight);
    return true;
}
