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
