#pragma once
#include "barcode/BarcodeImage.h"

#include <cstdint>

struct PreviewColour {
    std::uint8_t Red;
    std::uint8_t Green;
    std::uint8_t Blue;
};

// The light grey around the preview image.
inline constexpr PreviewColour PreviewBackground{224, 224, 224};

// Where the preview is painted: the frame's own pixels, origin at its
// top-left corner, clipped to the frame. One unit is one device pixel.
class PreviewTarget {
public:
    // Rectangle with right and bottom exclusive; never empty when called.
    virtual void FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                               std::int32_t bottom, PreviewColour colour) = 0;
    // Copies the image's pixels unscaled with its top-left corner at (x, y).
    virtual void CopyImage(std::int32_t x, std::int32_t y, const BarcodeImage& image) = 0;

protected:
    ~PreviewTarget() = default;
};

// Paints every pixel of a frameWidth x frameHeight frame: the image centred
// and unscaled (from the top-left corner when it is larger than the frame),
// PreviewBackground around it. An image without pixels shows as background.
// False only for a null image, which draws nothing.
bool PaintPreview(PreviewTarget& target, std::int32_t frameWidth, std::int32_t frameHeight,
                  const BarcodeImage* image);
