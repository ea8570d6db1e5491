#include "imagefile/ImageWriter.h"

std::tm CurrentUtcTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return utc;
}

std::string FormatCreationTime(const std::tm& utc)
{
    char text[64] = {};
    std::strftime(text, 63, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

std::int64_t SourceStride(std::int32_t width, std::int32_t bytesPerPixel, std::int32_t rowAlignment)
{
    const std::int64_t alignment = rowAlignment < 1 ? 1 : rowAlignment;
    const std::int64_t rowSize = std::int64_t{width} * bytesPerPixel;
    return (rowSize + alignment - 1) & ~(alignment - 1);
}
