#pragma once
#include <cstdint>

// Whether this program runs under AddressSanitizer. GCC says so with
// __SANITIZE_ADDRESS__, Clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define LUMISTRAND_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMISTRAND_ADDRESS_SANITIZER 1
#endif
#endif
#if !defined(LUMISTRAND_ADDRESS_SANITIZER)
#define LUMISTRAND_ADDRESS_SANITIZER 0
#endif

// The heap a process owns, counted allocation by allocation. Resident memory
// says little under AddressSanitizer (its shadow memory and its quarantine of
// freed blocks come on top), but its allocator tells each allocation and
// release, so there the bytes the code holds can be counted exactly.

// Whether this build can count them (AddressSanitizer's builds only).
bool CanCountHeap();

// Counts from here: what is held now counts as 0, and the peak starts over.
// Starts counting on the first call.
void RestartHeapCount();

// The most the heap has held above what it held at the last restart, in
// bytes; -1 when this build cannot count.
std::int64_t HeapPeakBytes();

// What the heap holds now, in bytes: the C library allocator's blocks in use,
// or under AddressSanitizer its allocator's (the C library's figures then
// say nothing).
std::int64_t HeapBytesInUse();
