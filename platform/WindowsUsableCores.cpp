#include "platform/UsableCores.h"

#include <algorithm>
#include <bit>
#include <thread>

#include <windows.h>

int UsableCoreCount()
{
    // The process's affinity covers one processor group, which is all a
    // process is given unless it asks for more.
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    const int cores = GetProcessAffinityMask(GetCurrentProcess(), &process, &system)
        ? std::popcount(static_cast<unsigned long long>(process))
        : static_cast<int>(std::thread::hardware_concurrency());
    return std::max(cores, 1);
}
