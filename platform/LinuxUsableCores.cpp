#include "platform/UsableCores.h"

#include <algorithm>
#include <sched.h>
#include <thread>

int UsableCoreCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
        ? CPU_COUNT(&allowed)
        : static_cast<int>(std::thread::hardware_concurrency());
    return std::max(cores, 1);
}
