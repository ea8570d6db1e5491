#include "imagefile/ImageWriter.h"

#include <chrono>

// From the calendar of the standard library rather than gmtime_r, which not
// every system's C library has (Windows' has gmtime_s, with its arguments
// the other way round).
std::tm CurrentUtcTime()
{
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    std::tm utc{};
    utc.tm_year = static_cast<int>(date.year()) - 1900;
    utc.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    utc.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    utc.tm_hour = static_cast<int>(time.hours().count());
    utc.tm_min = static_cast<int>(time.minutes().count());
    utc.tm_sec = static_cast<int>(time.seconds().count());
    utc.tm_wday = static_cast<int>(weekday{day}.c_encoding());
    utc.tm_yday = static_cast<int>((day - sys_days{date.year() / January / 1}).count());
    return utc;
}

std::string FormatCreationTime(const std::tm& utc)
{
    char text[64] = {};
    std::strftime(text, 63, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}
