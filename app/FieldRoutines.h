#pragma once
#include "app/DialogHost.h"

// The numeric edit fields, over the lenient decimal conversions.

// The field's text as a number; text without digits, an empty field
// included, reads as 0.
double GetFieldDouble(DialogHost& host, int id);

// Writes the value with at most `decimals` decimals. The write notifies the
// field like typing does.
void SetFieldDouble(DialogHost& host, int id, double value, int decimals);

// Brings *value into [minimum, maximum]; reads the field first unless
// takeStored. The field is rewritten (with `decimals`) only when the value
// was out of range or not a number, so text that reads as an in-range
// number stays exactly as the user typed it.
void ClampField(DialogHost& host, int id, double* value, double minimum, double maximum,
                int decimals, bool takeStored);
