// Any bytes as a symbology, an add-on gap, a value and an add-on, as the
// command line, a batch list or the dialog would pass what a user typed.
#include "barcode/EanCharacters.h"
#include "barcode/EncodeSymbol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t MaxTextLine = 40;

bool AllDigits(std::string_view text)
{
    return FirstNonDigit(text) == text.size();
}

std::size_t NumberDigits(Symbology kind)
{
    switch (kind) {
    case Symbology::Ean8:
    case Symbology::UpcE:
        return 8;
    case Symbology::UpcA:
        return 12;
    default:
        return 13;
    }
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t newline = text.find('\n');
    SymbolRequest request;
    request.Kind = AllSymbologies[data[0] % AllSymbologies.size()];
    request.AddOnGapModules = static_cast<std::int8_t>(data[1]);
    request.Value = std::string_view(text).substr(0, newline);
    if (newline != std::string::npos)
        request.AddOn = std::string_view(text).substr(newline + 1);

    SymbolPlan plan;
    SymbolRefusal refusal;
    if (!EncodeSymbol(request, &plan, &refusal)) {
        Check(!refusal.Reason.empty());
        Check(refusal.Position <= (refusal.InAddOn ? request.AddOn.size() : request.Value.size()));
        return 0;
    }

    Check(plan.Kind == request.Kind);
    Check(plan.MainModules == 95 || plan.MainModules == 67 || plan.MainModules == 51);
    Check(plan.ModuleCount >= plan.MainModules && plan.ModuleCount <= MaxPlanModules);
    Check(plan.CharacterCount <= MaxPlanCharacters);
    Check(IsBar(plan.Modules[0]) && IsBar(plan.Modules[plan.ModuleCount - 1]));
    Check(plan.Number.size() == NumberDigits(plan.Kind) && AllDigits(plan.Number));
    if (plan.Kind != Symbology::UpcE)
        Check(Gs1CheckDigit(std::string_view(plan.Number).substr(0, plan.Number.size() - 1)) == plan.Number.back());
    Check(plan.AddOn.empty() || ((plan.AddOn.size() == 2 || plan.AddOn.size() == 5) && AllDigits(plan.AddOn)));
    if (plan.AddOn.empty()) {
        Check(plan.ModuleCount == plan.MainModules);
    } else {
        const std::size_t addOnModules = plan.AddOn.size() == 2 ? 20 : 47;
        const std::size_t gap = plan.ModuleCount - plan.MainModules - addOnModules;
        Check(gap >= MinAddOnGapModules && gap <= MaxAddOnGapModules);
        for (std::size_t i = plan.MainModules; i < plan.MainModules + gap; ++i)
            Check(!IsBar(plan.Modules[i]));
    }
    Check(plan.TextLine.size() <= MaxTextLine);
    return 0;
}
