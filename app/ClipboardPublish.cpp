#include "app/ClipboardPublish.h"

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

bool PublishClipboardContent(const ClipboardContent& content)
{
    if (!HasClipboardImage(content))
        return false;
    if (!qGuiApp)
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;

    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), ToByteArray(content.Png));
    data->setData(QStringLiteral("image/bmp"), ToByteArray(content.Bitmap));
    if (!content.Svg.empty())
        data->setData(QStringLiteral("image/svg+xml"),
                      QByteArray(content.Svg.data(), static_cast<qsizetype>(content.Svg.size())));
    clipboard->setMimeData(data, QClipboard::Clipboard);  // the clipboard owns data from here on

    // When another client keeps the selection (or the platform has no
    // clipboard), the clipboard does not hand back our own data.
    return clipboard->mimeData(QClipboard::Clipboard) == data;
}

bool PublishClipboardImage(const BarcodeImage& image, double recordedDpi, const std::string& svg)
{
    return PublishClipboardContent(MakeClipboardContent(image, recordedDpi, svg));
}
