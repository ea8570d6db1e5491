#include "imagefile/ImageFormatLimits.h"
#include "imagefile/ImageWriter.h"
#include "imagefile/OutputFile.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr std::size_t HeaderSize = 18;
constexpr std::size_t ExtensionSize = 495;
constexpr std::size_t FooterSize = 26;
constexpr std::size_t AuthorNameLength = 40;
constexpr std::size_t AuthorCommentsLength = 323;
constexpr std::size_t SoftwareIdLength = 40;
// The version times 100: 1.0 is 100, 1.2 is 102.
static_assert(ProductVersionMinor < 100 && ProductVersionMajor * 100 + ProductVersionMinor <= 0xFFFF);
constexpr std::uint16_t SoftwareVersion = ProductVersionMajor * 100 + ProductVersionMinor;
constexpr char Signature[] = "TRUEVISION-XFILE.";
constexpr std::uint8_t UncompressedTrueColour = 2;
constexpr std::uint8_t UncompressedGrey = 3;
constexpr std::uint8_t AlphaBits = 8;
constexpr std::uint8_t PremultipliedAlpha = 4;   // the extension area's attributes type

void Put16(std::uint8_t* at, unsigned value)
{
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void Put32(std::uint8_t* at, unsigned long value)
{
    Put16(at, static_cast<unsigned>(value & 0xFFFF));
    Put16(at + 2, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

// Copies at most length characters and leaves the rest of the field zero.
void PutText(std::uint8_t* at, const char* text, std::size_t length)
{
    std::strncpy(reinterpret_cast<char*>(at), text, length);
}

// One and two bytes a pixel are grey, and grey with alpha; the rest colour
// without and with alpha.
bool IsGrey(std::int32_t bytesPerPixel)
{
    return bytesPerPixel <= 2;
}

bool HasAlpha(std::int32_t bytesPerPixel)
{
    return bytesPerPixel == 2 || bytesPerPixel == 4;
}

std::array<std::uint8_t, HeaderSize> MakeHeader(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel)
{
    std::array<std::uint8_t, HeaderSize> header{};
    // A reader takes 16-bit true colour for 5-5-5 colour with an attribute
    // bit, so grey must say that it is grey.
    header[2] = IsGrey(bytesPerPixel) ? UncompressedGrey : UncompressedTrueColour;
    Put16(&header[12], static_cast<unsigned>(width));
    Put16(&header[14], static_cast<unsigned>(height));
    header[16] = static_cast<std::uint8_t>(8 * bytesPerPixel);
    header[17] = HasAlpha(bytesPerPixel) ? AlphaBits : 0; // origin lower left
    return header;
}

std::array<std::uint8_t, ExtensionSize> MakeExtensionArea(const std::tm& utc, std::int32_t bytesPerPixel)
{
    std::array<std::uint8_t, ExtensionSize> area{};
    Put16(&area[0], ExtensionSize);
    PutText(&area[2], AuthorName, AuthorNameLength);
    PutText(&area[43], CopyrightNotice, AuthorCommentsLength);
    Put16(&area[367], static_cast<unsigned>(utc.tm_mon + 1));
    Put16(&area[369], static_cast<unsigned>(utc.tm_mday));
    Put16(&area[371], static_cast<unsigned>(utc.tm_year + 1900));
    Put16(&area[373], static_cast<unsigned>(utc.tm_hour));
    Put16(&area[375], static_cast<unsigned>(utc.tm_min));
    Put16(&area[377], static_cast<unsigned>(utc.tm_sec));
    PutText(&area[426], ProductName, SoftwareIdLength);
    Put16(&area[467], SoftwareVersion);
    area[469] = ' ';
    Put16(&area[478], 1); // gamma 1.0
    Put16(&area[480], 1);
    area[494] = HasAlpha(bytesPerPixel) ? PremultipliedAlpha : 0;
    return area;
}

std::array<std::uint8_t, FooterSize> MakeFooter(unsigned long extensionOffset)
{
    std::array<std::uint8_t, FooterSize> footer{};
    Put32(&footer[0], extensionOffset);
    std::memcpy(&footer[8], Signature, sizeof Signature); // includes the final 0
    return footer;
}

bool WriteBlock(std::FILE* stream, const void* data, std::size_t size)
{
    return size == 0 || std::fwrite(data, size, 1, stream) == 1;
}

// Rows bottom first, without the source's padding; reordered to blue, green,
// red when the source is red first.
bool WriteImageData(std::FILE* stream, std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                    const std::uint8_t* pixels, std::int32_t rowAlignment, bool bgr)
{
    const auto rowSize = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel);
    const std::int64_t stride = SourceStride(width, bytesPerPixel, rowAlignment);
    const bool reorder = !bgr && bytesPerPixel >= 3;
    std::unique_ptr<std::uint8_t[]> buffer;
    if (reorder) {
        buffer.reset(new (std::nothrow) std::uint8_t[rowSize]);
        if (!buffer)
            return false;
    }

    for (std::int32_t i = 0; i < height; ++i) {
        const std::uint8_t* source = pixels + std::int64_t{height - 1 - i} * stride;
        if (reorder) {
            for (std::size_t p = 0; p < rowSize; p += static_cast<std::size_t>(bytesPerPixel)) {
                buffer[p] = source[p + 2];
                buffer[p + 1] = source[p + 1];
                buffer[p + 2] = source[p];
                if (bytesPerPixel >= 4)
                    buffer[p + 3] = source[p + 3];
            }
            source = buffer.get();
        }
        if (!WriteBlock(stream, source, rowSize))
            return false;
    }
    return true;
}

bool WriteTgaStream(std::FILE* stream, std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                    const std::uint8_t* pixels, std::int32_t rowAlignment, bool bgr)
{
    const auto header = MakeHeader(width, height, bytesPerPixel);
    if (!WriteBlock(stream, header.data(), header.size()) ||
        !WriteImageData(stream, width, height, bytesPerPixel, pixels, rowAlignment, bgr))
        return false;

    const auto area = MakeExtensionArea(CurrentUtcTime(), bytesPerPixel);
    // The footer records where the extension area starts, counted from the
    // image's first byte, which is what was written so far: the stream's
    // position is no help, as a pipe has none and standard output appended
    // to a log starts after what the log already holds.
    const unsigned long offset = HeaderSize +
        static_cast<unsigned long>(width) * static_cast<unsigned long>(height) * static_cast<unsigned long>(bytesPerPixel);
    const auto footer = MakeFooter(offset);
    return WriteBlock(stream, area.data(), area.size()) && WriteBlock(stream, footer.data(), footer.size());
}

} // namespace

bool WriteTgaFile(const char* fileName, std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                  const std::uint8_t* pixels, std::int32_t /*quality*/, std::int32_t rowAlignment, bool bgr)
{
    if (!fileName || !pixels || width <= 0 || height <= 0)
        return false;
    // The header cannot describe a larger image, and the file must not claim
    // other dimensions than the data it holds.
    if (width > MaxTgaSide || height > MaxTgaSide || bytesPerPixel < 1 || bytesPerPixel > 4)
        return false;

    return WriteOutputFile(fileName, [&](std::FILE* stream) {
        return WriteTgaStream(stream, width, height, bytesPerPixel, pixels, rowAlignment, bgr);
    });
}
