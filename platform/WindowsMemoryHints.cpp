#include "platform/MemoryHints.h"

// Windows gives large pages only to a process holding a privilege that
// ordinary users lack, and its heap decides for itself when to map and trim;
// there is nothing to advise.

void AdviseHugePages(void*, std::size_t) {}

void SetAllocatorThresholds(int, int) {}
