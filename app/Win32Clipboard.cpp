#include "app/Win32Clipboard.h"

#include "imagefile/ClipboardBlock.h"

#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr const wchar_t* PngFormatName = L"PNG";
constexpr const wchar_t* SvgFormatName = L"image/svg+xml";
// Another program (a clipboard viewer, a remote desktop) may hold the
// clipboard open for a moment; it is asked again a few times before Copy
// reports that it could not be taken.
constexpr int OpenAttempts = 5;
constexpr DWORD OpenRetryMs = 20;

HGLOBAL CopyToGlobal(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return nullptr;
    void* memory = GlobalLock(block);
    if (!memory) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(memory, bytes, size);
    GlobalUnlock(block);
    return block;
}

// The blocks until the clipboard takes them; those it never took are freed
// with the content.
struct PackedBlocks {
    HGLOBAL Dib = nullptr;
    HGLOBAL Png = nullptr;
    HGLOBAL Svg = nullptr;

    PackedBlocks() = default;
    PackedBlocks(const PackedBlocks&) = delete;
    PackedBlocks& operator=(const PackedBlocks&) = delete;
    ~PackedBlocks()
    {
        for (HGLOBAL block : {Dib, Png, Svg})
            if (block)
                GlobalFree(block);
    }
};

// The .bmp file without its file header is the clipboard's DIB.
std::shared_ptr<PackedBlocks> Pack(const ClipboardContent& content)
{
    auto packed = std::make_shared<PackedBlocks>();
    if (content.Bitmap.size() > BitmapFileHeaderSize)
        packed->Dib = CopyToGlobal(content.Bitmap.data() + BitmapFileHeaderSize,
                                   content.Bitmap.size() - BitmapFileHeaderSize);
    packed->Png = CopyToGlobal(content.Png.data(), content.Png.size());
    packed->Svg = CopyToGlobal(reinterpret_cast<const std::uint8_t*>(content.Svg.data()), content.Svg.size());
    return packed;
}

bool OpenClipboardFor(HWND owner)
{
    for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
        if (OpenClipboard(owner))
            return true;
        Sleep(OpenRetryMs);
    }
    return false;
}

// Hands the block over; the clipboard owns it from then on.
bool Give(UINT format, HGLOBAL* block)
{
    if (!*block || format == 0)
        return false;
    if (!SetClipboardData(format, *block))
        return false;
    *block = nullptr;
    return true;
}

} // namespace

void PackWin32Clipboard(ClipboardContent& content)
{
    if (!HasClipboardImage(content))
        return;
    std::shared_ptr<PackedBlocks> packed = Pack(content);
    // The vectors go as soon as the blocks hold their bytes.
    content.Png = {};
    content.Bitmap = {};
    content.Svg = {};
    content.Packed = std::move(packed);
}

bool PublishWin32Clipboard(HWND owner, const ClipboardContent& content)
{
    std::shared_ptr<PackedBlocks> packed;
    if (content.Packed)
        packed = std::static_pointer_cast<PackedBlocks>(content.Packed);
    else if (HasClipboardImage(content))
        packed = Pack(content);
    if (!packed || !packed->Dib || !packed->Png)
        return false;
    if (!OpenClipboardFor(owner))
        return false;
    bool taken = false;
    if (EmptyClipboard()) {
        taken = Give(CF_DIB, &packed->Dib);
        taken = Give(RegisterClipboardFormatW(PngFormatName), &packed->Png) && taken;
        // Vector programs paste the symbol at its true size; without it the
        // image is still there.
        Give(RegisterClipboardFormatW(SvgFormatName), &packed->Svg);
    }
    CloseClipboard();
    return taken;
}
