#include "app/ClipboardPublish.h"

#include "imagefile/OutputFormats.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>
#include <utility>

namespace {

QString MimeTypeOf(const char* formatName)
{
    const std::string_view mime = FindOutputFormatNamed(formatName)->MimeType;
    return QString::fromLatin1(mime.data(), static_cast<qsizetype>(mime.size()));
}

QByteArray ToByteArray(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The clipboard's formats as byte arrays the mime data shares.
struct PackedClipboard {
    QByteArray Png;
    QByteArray Bitmap;
    QByteArray Svg;
};

PackedClipboard Pack(const ClipboardContent& content)
{
    return {ToByteArray(content.Png), ToByteArray(content.Bitmap),
            QByteArray(content.Svg.data(), static_cast<qsizetype>(content.Svg.size()))};
}

}  // namespace

void PackClipboardBytes(ClipboardContent& content)
{
    if (!HasClipboardImage(content))
        return;
    auto packed = std::make_shared<PackedClipboard>(Pack(content));
    // The vectors go as soon as the arrays hold their bytes.
    content.Png = {};
    content.Bitmap = {};
    content.Packed = std::move(packed);
}

bool PublishClipboardContent(const ClipboardContent& content)
{
    if (!content.Packed && !HasClipboardImage(content))
        return false;
    if (!qGuiApp)
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;

    const PackedClipboard bytes = content.Packed ? *static_cast<const PackedClipboard*>(content.Packed.get())
                                                 : Pack(content);
    auto* data = new QMimeData;
    data->setData(MimeTypeOf("png"), bytes.Png);
    // A form of the clipboard's own, which no file is written in.
    data->setData(QStringLiteral("image/bmp"), bytes.Bitmap);
    if (!bytes.Svg.isEmpty())
        data->setData(MimeTypeOf("svg"), bytes.Svg);
    clipboard->setMimeData(data, QClipboard::Clipboard);  // the clipboard owns data from here on

    // When another client keeps the selection (or the platform has no
    // clipboard), the clipboard does not hand back our own data.
    return clipboard->mimeData(QClipboard::Clipboard) == data;
}

bool PublishClipboardImage(const BarcodeImage& image, double recordedDpi, const std::string& svg)
{
    return PublishClipboardContent(MakeClipboardContent(image, recordedDpi, svg));
}
