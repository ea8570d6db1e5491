#include "tests/support/HeapPeak.h"

#include <atomic>
#include <cstddef>
#include <malloc.h>

#if LUMISTRAND_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>

namespace {

std::atomic<std::int64_t> heldBytes{0};
std::atomic<std::int64_t> peakBytes{0};
std::atomic<bool> counting{false};

void CountAllocation(const volatile void* /*block*/, std::size_t size)
{
    const std::int64_t held = heldBytes.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size);
    std::int64_t peak = peakBytes.load();
    while (held > peak && !peakBytes.compare_exchange_weak(peak, held)) {
    }
}

// Called before the block is released, while its size can still be asked.
void CountRelease(const volatile void* block)
{
    if (block != nullptr)
        heldBytes.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(block))));
}

} // namespace

bool CanCountHeap()
{
    return true;
}

void RestartHeapCount()
{
    if (!counting.exchange(true))
        __sanitizer_install_malloc_and_free_hooks(CountAllocation, CountRelease);
    heldBytes = 0;
    peakBytes = 0;
}

std::int64_t HeapPeakBytes()
{
    return counting ? peakBytes.load() : -1;
}

std::int64_t HeapBytesInUse()
{
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
}

#else

bool CanCountHeap()
{
    return false;
}

void RestartHeapCount() {}

std::int64_t HeapPeakBytes()
{
    return -1;
}

std::int64_t HeapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

#endif
