#include "imagefile/ImageWriter.h"

#include "generated/BuildSettings.h"

const char* const AuthorName = LUMISTRAND_AUTHOR_NAME;
const char* const ProductName = "Lumistrand";
const char* const ProductVersion = "1.0";
const char* const CopyrightNotice = LUMISTRAND_COPYRIGHT_NOTICE;
const char* const SoftwareText = "Lumistrand1.0";
const char* const AuthorEmail = LUMISTRAND_AUTHOR_EMAIL;
const char* const AuthorWebAddress = LUMISTRAND_AUTHOR_WEB_ADDRESS;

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
