#include "app/Win32PreviewFrame.h"

#include "app/PaintPreview.h"

namespace {

// PaintPreview's target on a device context whose unit is one device
// pixel, the frame's top-left corner at the origin and the frame clipped.
class GdiPreviewTarget final : public PreviewTarget {
public:
    explicit GdiPreviewTarget(HDC dc) : dc_(dc) {}

    void FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       PreviewColour colour) override
    {
        HBRUSH brush = CreateSolidBrush(RGB(colour.Red, colour.Green, colour.Blue));
        const RECT area{left, top, right, bottom};
        FillRect(dc_, &area, brush);
        DeleteObject(brush);
    }

    // The raster is the corner the frame can show, so the whole of it is
    // copied, unscaled, and the clip cuts what overhangs.
    void CopyImage(std::int32_t x, std::int32_t y, const BarcodeImage& image) override
    {
        if (!image.Pixels || image.Width <= 0 || image.Height <= 0)
            return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = image.Width;
        info.bmiHeader.biHeight = -image.Height;   // rows top-down, as the raster holds them
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc_, x, y, static_cast<DWORD>(image.Width), static_cast<DWORD>(image.Height), 0, 0, 0,
                          static_cast<UINT>(image.Height), image.Pixels, &info, DIB_RGB_COLORS);
    }

private:
    HDC dc_;
};

} // namespace

void PaintPreviewFrame(const DRAWITEMSTRUCT& item, const BarcodeImage* image)
{
    const int width = item.rcItem.right - item.rcItem.left;
    const int height = item.rcItem.bottom - item.rcItem.top;
    if (width <= 0 || height <= 0)
        return;
    const int saved = SaveDC(item.hDC);
    IntersectClipRect(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
    SetViewportOrgEx(item.hDC, item.rcItem.left, item.rcItem.top, nullptr);
    GdiPreviewTarget target(item.hDC);
    PaintPreview(target, width, height, image);
    RestoreDC(item.hDC, saved);
}
