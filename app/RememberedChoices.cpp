#include "app/RememberedChoices.h"

#include "generated/ProductIdentity.h"

#include <QSettings>
#include <QString>

namespace {

constexpr const char* RecordResolutionKey = "Output/RecordResolution";

QSettings OpenSettings()
{
    return QSettings(QString::fromUtf8(AuthorName), QString::fromUtf8(ProductName));
}

} // namespace

bool LoadRecordResolutionChoice()
{
    return OpenSettings().value(QString::fromLatin1(RecordResolutionKey), false).toBool();
}

void StoreRecordResolutionChoice(bool record)
{
    OpenSettings().setValue(QString::fromLatin1(RecordResolutionKey), record);
}
