#pragma once
#include <cstddef>

// Hints to the system about memory. They only ever change speed or how much
// memory the process keeps, never what it computes, so a system without the
// facility does nothing.

// The memory (aligned to a huge page, a whole number of them) is better
// served by huge pages: it is large and touched from end to end.
void AdviseHugePages(void* memory, std::size_t bytes);

// Allocations of mappedFromBytes or more are mapped on their own and given
// back when freed, and the heap returns free memory above keptFreeBytes at
// its top to the system.
void SetAllocatorThresholds(int mappedFromBytes, int keptFreeBytes);
