#include "app/FieldRoutines.h"

#include "settings/BarcodeSettings.h"
#include "settings/DecimalText.h"

double GetFieldDouble(DialogHost& host, int id)
{
    const std::string text = host.GetFieldText(id);
    return ParseDecimal(text.c_str(), 0.0f, 0);
}

void SetFieldDouble(DialogHost& host, int id, double value, int decimals)
{
    host.SetFieldText(id, FormatSettingNumber(value, decimals));
}

void ClampField(DialogHost& host, int id, double* value, double minimum, double maximum,
                int decimals, bool takeStored)
{
    if (!takeStored)
        *value = GetFieldDouble(host, id);
    if (minimum <= *value && *value <= maximum)
        return;
    // Written so that NaN, which compares false with everything, lands on
    // the minimum.
    if (!(*value >= minimum))
        *value = minimum;
    if (*value > maximum)
        *value = maximum;
    SetFieldDouble(host, id, *value, decimals);
}
