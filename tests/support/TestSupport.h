#pragma once
#include "barcode/BarcodeImage.h"
#include "imagefile/RasterView.h"

#include <cstdint>
#include <filesystem>
#include <functional>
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

// Runs a command through the shell; returns its exit status and fills
// *output with what it printed on standard output.
int RunCommand(const std::string& command, std::string* output);

// What zbarimg reads from an image file: the digits of the first EAN-13
// symbol, or an empty text.
std::string ReadEan13WithZbar(const std::string& imagePath);

// What zbarimg reads in an image with every EAN/UPC symbology and both
// add-ons enabled: one "TYPE:DATA" line a symbol, sorted, joined by
// spaces ("EAN-2:05 EAN-13:9770317847001").
std::string ReadFamilyWithZbar(const std::string& imagePath);

// Quotes a text for the shell.
std::string ShellQuote(const std::string& text);

// Whether MeasurePeakMemoryGrowth's figures mean what they say in this build.
bool MemoryFiguresAreMeaningful();

// Runs work in a child process and returns how far the child's memory rose
// above what it held when the work began, in bytes; -1 when the figure cannot
// be had or the child failed. Under AddressSanitizer, whose shadow memory
// and quarantine swamp resident figures, that is the most its heap held
// (tests/support/HeapPeak.h). Elsewhere it is its peak resident memory, with
// the address space capped a few GiB above its start, so that a fault that
// keeps growing makes the child fail instead of taking the machine's memory,
// and the C library's allocator held to one arena that returns every freed
// block of more than a few pages at once, so that the figure is what the
// work holds, not what the allocator chose to keep.
std::int64_t MeasurePeakMemoryGrowth(const std::function<void()>& work);

// The largest digit's coverage in bytes at an em height, 0 without a face:
// what one glyph drawn and not kept takes while it is drawn, and as much
// again in the font library's rendering of it.
std::int64_t LargestDigitGlyphBytes(std::int32_t emHeight);

// What work did in a child process whose address space may grow by no more
// than allowance bytes.
struct CappedRun {
    bool Ran;              // the child ran the work and reported
    bool Result;           // what the work returned
    bool MemoryRefused;    // an allocation failed for lack of memory
};
// An allocation that the cap refuses shows as MemoryRefused (the C
// library's allocators report it as ENOMEM), whatever the work makes of the
// failure: work that must not allocate anything large is shown not to.
// Under AddressSanitizer, which reserves terabytes of address space at
// start, the heap is counted instead (tests/support/HeapPeak.h), and work
// whose heap grew beyond the allowance shows as MemoryRefused.
CappedRun RunWithinAddressSpace(std::uint64_t allowance, const std::function<bool()>& work);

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

// Makes this process's file systems look like ones without unnamed files:
// every open with O_TMPFILE fails as it does there, also in the programs it
// starts. False when the filter cannot be installed.
bool RefuseUnnamedFiles();

// A pixel's byte at (x, y) of a BarcodeImage.
inline const std::uint8_t* PixelAt(const BarcodeImage& image, int x, int y)
{
    return image.Pixels + y * ImageStride(image.Width) + x * 3;
}
