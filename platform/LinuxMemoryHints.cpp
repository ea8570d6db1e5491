#include "platform/MemoryHints.h"

#include <malloc.h>
#include <sys/mman.h>

void AdviseHugePages(void* memory, std::size_t bytes)
{
    // The kernel may not take the advice (huge pages off, or none to spare);
    // the memory serves as it is then.
    madvise(memory, bytes, MADV_HUGEPAGE);
}

void SetAllocatorThresholds(int mappedFromBytes, int keptFreeBytes)
{
    mallopt(M_MMAP_THRESHOLD, mappedFromBytes);
    mallopt(M_TRIM_THRESHOLD, keptFreeBytes);
}
