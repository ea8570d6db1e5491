#include "cli/MemoryBudget.h"

#include "barcode/BarcodeImage.h"
#include "barcode/PlanLayout.h"
#include "settings/SymbolSettings.h"

#include <algorithm>

namespace {

// libjpeg keeps a strip of colour-converted rows and their downsampled
// planes, 16 rows deep, some 24 raster rows in all; the PNG and Targa
// writers hold a few rows.
constexpr std::uint64_t WriterRows = 32;
// What does not grow with the image: zlib's and libjpeg's state and tables,
// and up to a huge page of rounding on a large raster.
constexpr std::uint64_t FixedJobBytes = std::uint64_t{4} << 20;

} // namespace

namespace {

bool FitsBudget(const MemoryBudget& budget, std::uint64_t bytes)
{
    return bytes > budget.Total ? budget.Reserved == 0 : budget.Reserved + bytes <= budget.Total;
}

} // namespace

bool TryReserveMemory(MemoryBudget* budget, std::uint64_t bytes)
{
    const std::lock_guard<std::mutex> lock(budget->Lock);
    if (!FitsBudget(*budget, bytes))
        return false;
    budget->Reserved += bytes;
    return true;
}

void ReserveMemory(MemoryBudget* budget, std::uint64_t bytes)
{
    std::unique_lock<std::mutex> lock(budget->Lock);
    budget->Released.wait(lock, [&] { return FitsBudget(*budget, bytes); });
    budget->Reserved += bytes;
}

bool IsFirstOversizeReservation(MemoryBudget* budget, std::uint64_t bytes)
{
    const std::lock_guard<std::mutex> lock(budget->Lock);
    if (bytes <= budget->Total || budget->OversizeSeen)
        return false;
    budget->OversizeSeen = true;
    return true;
}

void ReleaseMemory(MemoryBudget* budget, std::uint64_t bytes)
{
    if (bytes == 0)
        return;
    {
        const std::lock_guard<std::mutex> lock(budget->Lock);
        budget->Reserved -= bytes;
    }
    budget->Released.notify_all();
}

namespace {

bool LayOut(const BarcodeSettings& settings, PlanLayout* layout)
{
    return ComputeSettingsLayout(settings, settings.ImageDpi, layout) &&
        layout->ImageWidth > 0 && layout->ImageHeight > 0;
}

} // namespace

std::uint64_t OutputRasterBytes(const BarcodeSettings& settings)
{
    PlanLayout layout{};
    if (!LayOut(settings, &layout))
        return 0;
    const std::uint64_t bytes = ImageBytes(layout.ImageWidth, layout.ImageHeight);
    return bytes <= MaxImageBytes ? bytes : 0;
}

std::uint64_t ImageJobMemoryBytes(const BarcodeSettings& settings, bool vectorFile)
{
    PlanLayout layout{};
    const std::uint64_t rasterBytes = OutputRasterBytes(settings);
    if (rasterBytes == 0 || !LayOut(settings, &layout))
        return 0;
    const auto em = static_cast<std::uint64_t>(std::max(layout.FontHeight, 0));
    const std::uint64_t glyphBytes = em * em;
    const std::uint64_t writerBytes =
        vectorFile ? 0 : WriterRows * static_cast<std::uint64_t>(ImageStride(layout.ImageWidth));
    return rasterBytes + writerBytes + glyphBytes + FixedJobBytes;
}
