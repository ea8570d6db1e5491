#include "barcode/BarcodeLayout.h"

#include "barcode/Ean13.h"
#include "barcode/Ean13Plan.h"
#include "barcode/PlanLayout.h"

#include <algorithm>

bool IsGuardModule(int i)
{
    return i <= 2 || (i >= 45 && i <= 49) || i >= 92;
}

bool ComputeBarcodeLayout(double W, double H, double D, BarcodeLayout* layout)
{
    PlanLayout plan{};
    if (!ComputePlanLayout(Ean13ShapePlan(), W, H, D, &plan))
        return false;
    layout->ImageWidth = plan.ImageWidth;
    layout->ImageHeight = plan.ImageHeight;
    layout->FontHeight = plan.FontHeight;
    layout->BarRows = plan.BarRows;
    layout->GuardRows = plan.GuardRows;
    layout->DigitRow = plan.DigitRow;
    std::copy_n(plan.CharacterColumns.begin(), layout->DigitColumns.size(), layout->DigitColumns.begin());
    std::copy_n(plan.ModuleLeft.begin(), layout->ModuleLeft.size(), layout->ModuleLeft.begin());
    std::copy_n(plan.ModuleRight.begin(), layout->ModuleRight.size(), layout->ModuleRight.begin());
    return true;
}
