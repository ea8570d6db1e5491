/*
 * Gives the tests temporary folders, whole-file reads and writes, UTC times, shell words and
 * rasters with predictable bytes. A TemporaryFolder owns its directory from constructor to
 * destructor, so paths taken from it are good only while the object lives. MakeTestRaster works
 * out a stride and leaves allocating and filling to MakeStridedTestRaster; ViewOfRaster then
 * passes on a pointer into that raster's bytes.
 */
#include "tests/support/TestSupport.h"

#include "barcode/BarcodeGeometry.h"
#include "barcode/GlyphCache.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <random>

TemporaryFolder::TemporaryFolder()
{
    std::random_device seed;
    for (;;) {
        // create_directory returns false for a name already taken, and another number is drawn;
        // other failures throw and so end the loop.
        path_ = std::filesystem::temp_directory_path() / ("lumistrand-test-" + std::to_string(seed()));
        if (std::filesystem::create_directory(path_))
            break;
    }
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // The error_code form reports failures without throwing, since an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TemporaryFolder::Names() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    return names;
}

// In blocks rather than a character at a time: the tests read images of many
// megabytes, in a build whose test code is unoptimised and instrumented.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    std::ifstream in(path, std::ios::binary);
    constexpr std::size_t Block = std::size_t{1} << 20;
    while (in) {
        const std::size_t held = bytes.size();
        bytes.resize(held + Block);
        in.read(reinterpret_cast<char*>(bytes.data() + held), static_cast<std::streamsize>(Block));
        // The last read comes up short and ends the loop, so the block is trimmed to what arrived:
        // 1.5 MiB takes a full block, then half of one. A file that does not open gives an empty
        // vector.
        bytes.resize(held + static_cast<std::size_t>(in.gcount()));
    }
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::time_t UtcSeconds(const std::tm& utc)
{
    using namespace std::chrono;
    // Months beyond the year's carry into the years; days beyond the month's
    // are counted on from its first.
    const int months = utc.tm_year * 12 + utc.tm_mon;
    // Division truncates towards zero, so negative months are shifted to round down: -1 gives year
    // -1 and month 12, December 1899.
    const int yearsSince1900 = months >= 0 ? months / 12 : (months - 11) / 12;
    const auto month = static_cast<unsigned>(months - yearsSince1900 * 12 + 1);
    const sys_days first = year{1900 + yearsSince1900} / std::chrono::month{month} / 1;
    return system_clock::to_time_t(first + days{utc.tm_mday - 1} + hours{utc.tm_hour} + minutes{utc.tm_min} +
                                   seconds{utc.tm_sec});
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        // A quote cannot be escaped inside single quotes, so it closes them, adds an escaped quote
        // and reopens them: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

TestRaster MakeTestRaster(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel, std::int32_t alignment)
{
    const std::int64_t a = alignment < 1 ? 1 : alignment;
    // Rounds the row up to the alignment: 5 pixels of 3 bytes at alignment 4 give (15 + 3) & ~3 =
    // 16.
    return MakeStridedTestRaster(width, height, bytesPerPixel, (std::int64_t{width} * bytesPerPixel + a - 1) & ~(a - 1));
}

TestRaster MakeStridedTestRaster(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                                 std::int64_t stride)
{
    TestRaster raster{width, height, bytesPerPixel, stride, {}};
    raster.Bytes.assign(static_cast<std::size_t>(raster.Stride * height), 0xEE);   // padding marked 0xEE
    // The stride must be at least width * bytesPerPixel, or rows overlap and the last runs past
    // the buffer. Pixel (1, 2), channel 1 holds 7 + 26 + 50 = 83. Pixels can hold 0xEE too, as at
    // x 34, y 0, channel 0.
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            for (std::int32_t c = 0; c < bytesPerPixel; ++c)
                raster.Bytes[static_cast<std::size_t>(y * raster.Stride + x * bytesPerPixel + c)] =
                    static_cast<std::uint8_t>((x * 7 + y * 13 + c * 50) & 0xFF);
    return raster;
}

std::int64_t LargestDigitGlyphBytes(std::int32_t emHeight)
{
    std::int64_t largest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        if (const auto glyph = FindGlyph(emHeight, BarcodeGeometry::DigitEscapementTenths, digit))
            largest = std::max(largest, static_cast<std::int64_t>(glyph->Coverage.size()));
    return largest;
}

RasterView ViewOfRaster(const TestRaster& raster, ChannelOrder order)
{
    // The order only labels the channels; the bytes are the same for each order.
    return {raster.Bytes.data(), raster.Width, raster.Height, raster.BytesPerPixel, raster.Stride, order};
}

