// Any bytes as the text of an edit field or a command-line number.
#include "settings/DecimalText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks a length limit (0: up to the NUL); the rest is the text.
    const std::size_t limit = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const float whole = ParseDecimal(text.c_str(), 0.0f, 0);

    // A limit must read exactly like the text cut at that length, embedded
    // NULs included. The text keeps its terminating NUL behind the limit, so
    // this checks what the limit means rather than the bytes it may touch.
    const float limited = ParseDecimal(text.c_str(), 0.0f, limit);
    const std::string cut = limit == 0 ? text : text.substr(0, limit);
    const float expected = ParseDecimal(cut.c_str(), 0.0f, 0);
    const bool same = limited == expected || (std::isnan(limited) && std::isnan(expected));
    if (!same)
        std::abort();
    (void)whole;
    return 0;
}
