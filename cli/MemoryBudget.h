#pragma once
#include "settings/BarcodeSettings.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

// The memory a batch's workers share for the images they make. A worker
// reserves what its job will take before making it and waits while the rest
// of the budget is spoken for, so that the number of workers never multiplies
// the memory beyond the budget.
struct MemoryBudget {
    std::mutex Lock;
    std::condition_variable Released;
    std::uint64_t Total = 0;
    std::uint64_t Reserved = 0;
    bool OversizeSeen = false;
};

// Reserves bytes when they fit within what the others have not reserved;
// false, reserving nothing, when they do not.
bool TryReserveMemory(MemoryBudget* budget, std::uint64_t bytes);

// Waits until bytes fit, then reserves them. A reservation larger than the
// whole budget waits until nothing else is reserved and then runs alone.
void ReserveMemory(MemoryBudget* budget, std::uint64_t bytes);

// True the first time it is asked about a reservation larger than the whole
// budget, for the one note the user gets about it.
bool IsFirstOversizeReservation(MemoryBudget* budget, std::uint64_t bytes);

// Gives back what ReserveMemory reserved.
void ReleaseMemory(MemoryBudget* budget, std::uint64_t bytes);

// The bytes of the raster the settings render, worked out from the layout
// before anything is drawn; 0 when the render will refuse them without
// allocating.
std::uint64_t OutputRasterBytes(const BarcodeSettings& settings);

// What making one image file of the settings takes at most: the raster, the
// rows the image writers hold, the glyphs drawn for this image alone and the
// allocators' rounding. A vector file takes the raster its scan check reads,
// without the writer's rows; 0 when no raster will be made at all.
std::uint64_t ImageJobMemoryBytes(const BarcodeSettings& settings, bool vectorFile);
