#pragma once
#include "barcode/BarcodeImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What Copy puts on the clipboard, encoded ahead, so that the slow part
// (a PNG and a bitmap of up to a gigabyte) can be made off the interface
// thread and the clipboard only takes the bytes.
struct ClipboardContent {
    std::int32_t Width = 0;               // the image's pixels
    std::int32_t Height = 0;
    double RecordedDpi = 0;               // what the bitmaps state; 0 states none
    std::vector<std::uint8_t> Png;        // what the PNG writer writes into a file
    std::vector<std::uint8_t> Bitmap;     // a .bmp file: header and bitmap block
    std::string Svg;                      // the symbol at its true size; may be empty
    // The bytes in the form the host's clipboard takes them, once the host
    // has packed them (DialogHost::PackClipboardContent); the fields above
    // may then be empty.
    std::shared_ptr<void> Packed;
};

// Encodes the image as the PNG and the bitmap that image editors, office
// programs and browsers paste, stating recordedDpi as their resolution.
// Without Png or Bitmap when the image has no pixels or memory runs short.
ClipboardContent MakeClipboardContent(const BarcodeImage& image, double recordedDpi, std::string svg);

// The same with the PNG that Copy's output made (empty: encoded here), so
// that the image is encoded once, releasing the image as soon as its pixels
// are no longer needed, so that at most two copies of them are held at any
// time.
ClipboardContent TakeClipboardContent(BarcodeImage* image, double recordedDpi, std::vector<std::uint8_t> png,
                                      std::string svg);

// Whether there is an image to offer.
bool HasClipboardImage(const ClipboardContent& content);
