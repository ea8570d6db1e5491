// The file sink's failures in Linux's words, one of them on /dev/full.
#include "imagefile/ByteSink.h"
#include "imagefile/OutputFormats.h"
#include "tests/imagefile/SinkTestContent.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// The file sink names the failing call's own error and the path, for the
// opening and for the writing, in every format.
TEST(ByteSink, TheFileSinkReportsTheSystemsErrorOfTheFailingCall)
{
    const TestContent test;
    TemporaryFolder folder;
    for (const OutputFormat& format : OutputFormats()) {
        SCOPED_TRACE(std::string(format.Name));
        const std::string missing = folder.File("missing/code." + std::string(format.Extensions.front()));
        FileSink unopened(missing);
        const OutputError opening = EncodeOutput(format, test.Content, unopened);
        EXPECT_EQ(opening.What, OutputFailure::CannotOpen);
        EXPECT_EQ(opening.SystemError, ENOENT);
        EXPECT_EQ(opening.Path, missing);
        EXPECT_EQ(DescribeOutputError(opening), "No such file or directory");

        FileSink full("/dev/full");
        const OutputError writing = EncodeOutput(format, test.Content, full);
        EXPECT_EQ(writing.What, OutputFailure::CannotWrite);
        EXPECT_EQ(writing.SystemError, ENOSPC);
        EXPECT_EQ(DescribeOutputError(writing), "No space left on device");
    }
    EXPECT_TRUE(folder.Names().empty());
}

} // namespace
