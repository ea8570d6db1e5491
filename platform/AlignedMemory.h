#pragma once
#include <cstddef>

// Memory aligned beyond what malloc promises, for rasters large enough to be
// worth huge pages. The C library's aligned_alloc is not on every system
// (the Windows runtime has its own pair), and what one allocator gives only
// its own release takes back.
void* AllocateAligned(std::size_t alignment, std::size_t bytes);
void FreeAligned(void* memory);
