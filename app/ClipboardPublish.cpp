#include "app/ClipboardPublish.h"

#include "imagefile/ClipboardBlock.h"
#include "imagefile/ImageWriter.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

QByteArray ToByteArray(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

bool PublishClipboardImage(const BarcodeImage& image, double recordedDpi, const std::string& svg)
{
    if (!image.Pixels || image.Width <= 0 || image.Height <= 0)
        return false;
    if (!qGuiApp)
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;

    // Our own PNG writer rather than Qt's: Qt's states a resolution in every
    // PNG (the screen's, or 96 dpi, when the image has none), which gives the
    // symbol a wrong size in the program it is pasted into.
    ImageWriteOptions options{};
    options.RecordedDpi = recordedDpi;
    const std::vector<std::uint8_t> png = EncodePngImage(MakeRasterView(image), options);
    const std::vector<std::uint8_t> bitmap = MakeBitmapFile(MakeClipboardBlock(image, recordedDpi));
    if (bitmap.empty() || png.empty())
        return false;

    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), ToByteArray(png));
    data->setData(QStringLiteral("image/bmp"), ToByteArray(bitmap));
    if (!svg.empty())
        data->setData(QStringLiteral("image/svg+xml"), QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    clipboard->setMimeData(data, QClipboard::Clipboard);  // the clipboard owns data from here on

    // When another client keeps the selection (or the platform has no
    // clipboard), the clipboard does not hand back our own data.
    return clipboard->mimeData(QClipboard::Clipboard) == data;
}
