// The parser against an unreadable page, made with mmap and mprotect.
#include "settings/DecimalText.h"

#include <gtest/gtest.h>

#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// A text of exactly lengthLimit bytes needs no terminator: the bytes after it
// belong to someone else. Here they are an unreadable page, so a parser that
// looks one byte too far stops the test.
TEST(ParseDecimal, ReadsNothingPastTheLengthLimit)
{
    const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* pages = mmap(nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    auto* guard = static_cast<char*>(pages) + pageSize;
    ASSERT_EQ(mprotect(guard, pageSize, PROT_NONE), 0);
    for (const char* text : {"7", "31.35", "1e3"}) {
        const std::size_t length = std::strlen(text);
        char* start = guard - length;
        std::memcpy(start, text, length);
        EXPECT_EQ(ParseDecimal(start, 0.0f, length), ParseDecimal(text, 0.0f, 0)) << text;
    }
    munmap(pages, 2 * pageSize);
}

} // namespace
