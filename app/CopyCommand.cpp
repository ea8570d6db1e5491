#include "app/CopyCommand.h"

void RunCopyCommand(DialogHost& /*host*/, const BarcodeSettings& /*settings*/)
{
}
