#pragma once
// Helpers for tests on every system; LinuxTestSupport.h has those that fork,
// read /proc or run Linux's readers.
#include "barcode/BarcodeImage.h"
#include "imagefile/RasterView.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Names in the folder, for checking that no temporary file was left.
    std::vector<std::string> Names() const;

private:
    std::filesystem::path path_;
};

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The seconds since 1970 of a broken-down time in UTC, its fields
// normalised as timegm does (which not every system has).
std::time_t UtcSeconds(const std::tm& utc);

// Quotes a text for the shell (the command-line tests' argument texts are
// shell words on every system).
std::string ShellQuote(const std::string& text);

// The largest digit's coverage in bytes at an em height, 0 without a face:
// what one glyph drawn and not kept takes while it is drawn, and as much
// again in the font library's rendering of it.
std::int64_t LargestDigitGlyphBytes(std::int32_t emHeight);

// A raster filled from a function of (x, y, channel), its row padding
// marked 0xEE.
struct TestRaster {
    std::int32_t Width;
    std::int32_t Height;
    std::int32_t BytesPerPixel;
    std::int64_t Stride;
    std::vector<std::uint8_t> Bytes;
};
// Rows padded to a multiple of alignment bytes (a power of two; below 1
// counts as 1).
TestRaster MakeTestRaster(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel, std::int32_t alignment);
TestRaster MakeStridedTestRaster(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                                 std::int64_t stride);
RasterView ViewOfRaster(const TestRaster& raster, ChannelOrder order = ChannelOrder::RedGreenBlue);

// A pixel's byte at (x, y) of a BarcodeImage.
inline const std::uint8_t* PixelAt(const BarcodeImage& image, int x, int y)
{
    return image.Pixels + y * ImageStride(image.Width) + x * 3;
}
