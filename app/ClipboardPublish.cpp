#include "app/ClipboardPublish.h"

#include "imagefile/ClipboardBlock.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {

QByteArray EncodePng(const BarcodeImage& image)
{
    // Format_BGR888 reads the raster as it is: blue, green, red, rows at the
    // image's own stride. No copy is made until save() converts.
    const QImage view(image.Pixels, image.Width, image.Height,
                      static_cast<qsizetype>(ImageStride(image.Width)), QImage::Format_BGR888);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !view.save(&buffer, "PNG"))
        return {};
    return png;
}

}  // namespace

bool PublishClipboardImage(const BarcodeImage& image, const std::string& svg)
{
    if (!image.Pixels || image.Width <= 0 || image.Height <= 0)
        return false;
    if (!qGuiApp)
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;

    const std::vector<std::uint8_t> bitmap = MakeBitmapFile(MakeClipboardBlock(image));
    const QByteArray png = EncodePng(image);
    if (bitmap.empty() || png.isEmpty())
        return false;

    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    data->setData(QStringLiteral("image/bmp"),
                  QByteArray(reinterpret_cast<const char*>(bitmap.data()), static_cast<qsizetype>(bitmap.size())));
    if (!svg.empty())
        data->setData(QStringLiteral("image/svg+xml"), QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    clipboard->setMimeData(data, QClipboard::Clipboard);  // the clipboard owns data from here on

    // When another client keeps the selection (or the platform has no
    // clipboard), the clipboard does not hand back our own data.
    return clipboard->mimeData(QClipboard::Clipboard) == data;
}
