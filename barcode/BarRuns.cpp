#include "barcode/BarRuns.h"

#include <algorithm>

BarRuns FindBarRuns(const SymbolPlan& plan)
{
    BarRuns bars{};
    const std::size_t count = std::min(plan.ModuleCount, plan.Modules.size());
    for (std::size_t i = 0; i < count;) {
        const BarClass kind = plan.Modules[i];
        if (!IsBar(kind)) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < count && plan.Modules[end] == kind)
            ++end;
        bars.Runs[bars.Count++] = BarRun{i, end, kind};
        i = end;
    }
    return bars;
}
