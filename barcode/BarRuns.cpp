#include "barcode/BarRuns.h"

#include "barcode/BarcodeLayout.h"

BarRuns FindBarRuns(const std::array<bool, BarcodeGeometry::SymbolModules>& modules)
{
    BarRuns bars{};
    for (std::size_t i = 0; i < modules.size();) {
        if (!modules[i]) {
            ++i;
            continue;
        }
        const bool guard = IsGuardModule(static_cast<int>(i));
        std::size_t end = i + 1;
        while (end < modules.size() && modules[end] && IsGuardModule(static_cast<int>(end)) == guard)
            ++end;
        bars.Runs[bars.Count++] = BarRun{i, end, guard};
        i = end;
    }
    return bars;
}
