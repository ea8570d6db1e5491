#pragma once
#include "barcode/BarcodeImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The device-independent bitmap that the Copy command hands to other
// programs: a 40-byte BITMAPINFOHEADER (24 bits, no compression, positive
// height; the pixels per metre of recordedDpi across and down, or 0 when it
// records no resolution, see RecordsResolution), the image rows bottom row
// first at the image's own stride with their padding, then 4 zero bytes, so
// the block is 44 + height x stride bytes. Empty for an image without pixels.
std::vector<std::uint8_t> MakeClipboardBlock(const BarcodeImage& image, double recordedDpi = 0);

// The same block behind the 14-byte bitmap file header ("BM", file size, two
// reserved zeros, pixel data at offset 54): a complete .bmp file. Empty for
// an empty block.
std::vector<std::uint8_t> MakeBitmapFile(const std::vector<std::uint8_t>& block);

inline constexpr std::size_t BitmapInfoHeaderSize = 40;
inline constexpr std::size_t BitmapFileHeaderSize = 14;
