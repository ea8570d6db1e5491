#include "app/RememberedChoices.h"

#include "barcode/EncodeSymbol.h"
#include "generated/ProductIdentity.h"

#include <QSettings>
#include <QString>

#include <string>

namespace {

constexpr const char* RecordResolutionKey = "Output/RecordResolution";
// Without it, programs that place the image take their own default (72 or
// 96 dpi) and print the symbol several times too large.
constexpr bool RecordResolutionDefault = true;

QSettings OpenSettings()
{
    return QSettings(QString::fromUtf8(AuthorName), QString::fromUtf8(ProductName));
}

} // namespace

bool LoadRecordResolutionChoice()
{
    return OpenSettings().value(QString::fromLatin1(RecordResolutionKey), RecordResolutionDefault).toBool();
}

void StoreRecordResolutionChoice(bool record)
{
    OpenSettings().setValue(QString::fromLatin1(RecordResolutionKey), record);
}

namespace {

constexpr const char* SaveFolderKey = "Save/Folder";
constexpr const char* SaveExtensionKey = "Save/Extension";

} // namespace

SaveLocation LoadSaveLocation()
{
    QSettings settings = OpenSettings();
    return {settings.value(QString::fromLatin1(SaveFolderKey)).toString(),
            settings.value(QString::fromLatin1(SaveExtensionKey)).toString()};
}

void StoreSaveLocation(const SaveLocation& location)
{
    QSettings settings = OpenSettings();
    settings.setValue(QString::fromLatin1(SaveFolderKey), location.Folder);
    settings.setValue(QString::fromLatin1(SaveExtensionKey), location.Extension);
}

namespace {

constexpr const char* SymbologyKey = "Symbol/Symbology";

} // namespace

Symbology LoadSymbologyChoice()
{
    const std::string name = OpenSettings().value(QString::fromLatin1(SymbologyKey)).toString().toStdString();
    Symbology kind = Symbology::Ean13;
    if (!FindSymbology(name, &kind))
        return Symbology::Ean13;
    return kind;
}

void StoreSymbologyChoice(Symbology kind)
{
    const std::string_view name = SymbologyOptionName(kind);
    OpenSettings().setValue(QString::fromLatin1(SymbologyKey),
                            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}
