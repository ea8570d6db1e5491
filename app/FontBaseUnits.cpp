#include "app/FontBaseUnits.h"

#include <QFontMetrics>

DialogBaseUnits MeasureFontBaseUnits(const QFontMetrics& metrics)
{
    return MeasureBaseUnits(metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
                            metrics.height());
}
