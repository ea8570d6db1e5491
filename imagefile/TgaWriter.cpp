#include "imagefile/ImageFormatLimits.h"
#include "imagefile/ImageWriter.h"
#include "imagefile/LittleEndian.h"
#include "imagefile/OutputFormats.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr std::size_t HeaderSize = 18;
constexpr std::size_t ExtensionSize = 495;
constexpr std::size_t FooterSize = 26;
constexpr std::uint64_t MaxExtensionOffset = 0xFFFFFFFF;   // the footer's 32-bit field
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
    PutLittleEndian16(&header[12], static_cast<unsigned>(width));
    PutLittleEndian16(&header[14], static_cast<unsigned>(height));
    header[16] = static_cast<std::uint8_t>(8 * bytesPerPixel);
    header[17] = HasAlpha(bytesPerPixel) ? AlphaBits : 0; // origin lower left
    return header;
}

std::array<std::uint8_t, ExtensionSize> MakeExtensionArea(const std::tm& utc, std::int32_t bytesPerPixel)
{
    std::array<std::uint8_t, ExtensionSize> area{};
    PutLittleEndian16(&area[0], ExtensionSize);
    PutText(&area[2], AuthorName, AuthorNameLength);
    PutText(&area[43], CopyrightNotice, AuthorCommentsLength);
    PutLittleEndian16(&area[367], static_cast<unsigned>(utc.tm_mon + 1));
    PutLittleEndian16(&area[369], static_cast<unsigned>(utc.tm_mday));
    PutLittleEndian16(&area[371], static_cast<unsigned>(utc.tm_year + 1900));
    PutLittleEndian16(&area[373], static_cast<unsigned>(utc.tm_hour));
    PutLittleEndian16(&area[375], static_cast<unsigned>(utc.tm_min));
    PutLittleEndian16(&area[377], static_cast<unsigned>(utc.tm_sec));
    PutText(&area[426], ProductName, SoftwareIdLength);
    PutLittleEndian16(&area[467], SoftwareVersion);
    area[469] = ' ';
    PutLittleEndian16(&area[478], 1); // gamma 1.0
    PutLittleEndian16(&area[480], 1);
    area[494] = HasAlpha(bytesPerPixel) ? PremultipliedAlpha : 0;
    return area;
}

std::array<std::uint8_t, FooterSize> MakeFooter(std::uint32_t extensionOffset)
{
    std::array<std::uint8_t, FooterSize> footer{};
    PutLittleEndian32(&footer[0], extensionOffset);
    std::memcpy(&footer[8], Signature, sizeof Signature); // includes the final 0
    return footer;
}

bool WriteBlock(ByteSink& sink, const void* data, std::size_t size)
{
    return size == 0 || sink.Write(data, size);
}

std::uint64_t ImageDataSize(const RasterView& view)
{
    return static_cast<std::uint64_t>(view.Width) * static_cast<std::uint64_t>(view.Height) *
        static_cast<std::uint64_t>(view.BytesPerPixel);
}

// Rows bottom first, without the source's padding; reordered to blue, green,
// red when the source is red first.
bool WriteImageData(ByteSink& sink, const RasterView& view)
{
    const auto rowSize = static_cast<std::size_t>(view.Width) * static_cast<std::size_t>(view.BytesPerPixel);
    const auto pixelSize = static_cast<std::size_t>(view.BytesPerPixel);
    const bool reorder = view.Order == ChannelOrder::RedGreenBlue && view.BytesPerPixel >= 3;
    std::unique_ptr<std::uint8_t[]> buffer;
    if (reorder)
        buffer.reset(new std::uint8_t[rowSize]);

    for (std::int32_t i = 0; i < view.Height; ++i) {
        const std::uint8_t* source = view.Pixels + std::int64_t{view.Height - 1 - i} * view.Stride;
        if (reorder) {
            for (std::size_t p = 0; p < rowSize; p += pixelSize) {
                buffer[p] = source[p + 2];
                buffer[p + 1] = source[p + 1];
                buffer[p + 2] = source[p];
                if (view.BytesPerPixel >= 4)
                    buffer[p + 3] = source[p + 3];
            }
            source = buffer.get();
        }
        if (!WriteBlock(sink, source, rowSize))
            return false;
    }
    return true;
}

bool WriteTgaStream(ByteSink& sink, const RasterView& view)
{
    const auto header = MakeHeader(view.Width, view.Height, view.BytesPerPixel);
    if (!WriteBlock(sink, header.data(), header.size()) || !WriteImageData(sink, view))
        return false;

    const auto area = MakeExtensionArea(CurrentUtcTime(), view.BytesPerPixel);
    // The footer records where the extension area starts, counted from the
    // image's first byte, which is what was written so far: the stream's
    // position is no help, as a pipe has none and standard output appended
    // to a log starts after what the log already holds.
    const auto offset = static_cast<std::uint32_t>(HeaderSize + ImageDataSize(view));
    const auto footer = MakeFooter(offset);
    return WriteBlock(sink, area.data(), area.size()) && WriteBlock(sink, footer.data(), footer.size());
}

} // namespace

OutputError EncodeTga(const OutputContent& content, ByteSink& sink)
{
    if (!content.Image || !IsWritableRaster(*content.Image))
        return {OutputFailure::ContentRefused, 0, {}};
    const RasterView& view = *content.Image;
    // The header cannot describe a larger image, and the file must not claim
    // other dimensions than the data it holds; nor can the footer point past
    // image data beyond its 32-bit reach.
    if (view.Width > MaxTgaSide || view.Height > MaxTgaSide ||
        HeaderSize + ImageDataSize(view) > MaxExtensionOffset)
        return {OutputFailure::TooLargeForFormat, 0, {}};
    if (OutputError begun = sink.Begin())
        return begun;
    try {
        // Only the sink can fail the writing itself.
        return EndEncoding(sink, WriteTgaStream(sink, view) ? OutputError{} : sink.WriteFailure());
    } catch (const std::bad_alloc&) {
        return EndEncoding(sink, OutputError{OutputFailure::OutOfMemory, 0, {}});
    }
}

bool WriteTgaFile(const char* fileName, const RasterView& view, const ImageWriteOptions& options)
{
    OutputContent content;
    content.Image = &view;
    content.ImageOptions = options;
    return WriteFileInFormat(fileName, FindOutputFormatNamed("tga"), content);
}
