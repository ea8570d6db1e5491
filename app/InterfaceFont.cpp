#include "app/InterfaceFont.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QStringList>

namespace {

// The generic names a desktop or the toolkit asks for when no face is named.
bool AsksForAnySansSerif(const QFont& font)
{
    static const QStringList generic = {QStringLiteral("Sans Serif"), QStringLiteral("sans-serif"),
                                        QStringLiteral("Sans")};
    return generic.contains(font.family(), Qt::CaseInsensitive);
}

// Resolved by fontconfig's metric aliases to whichever compatible face is installed.
constexpr const char* ProportionalFamily = "Arial";

} // namespace

void AvoidMonospacedStandInFont()
{
    const QFont asked = QApplication::font();
    if (!AsksForAnySansSerif(asked) || !QFontInfo(asked).fixedPitch())
        return;
    QFont proportional = asked;
    proportional.setFamily(QString::fromLatin1(ProportionalFamily));
    if (QFontInfo(proportional).fixedPitch())
        return;
    QApplication::setFont(proportional);
}
