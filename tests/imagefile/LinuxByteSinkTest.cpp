// The file sink's failures in Linux's words, one of them on /dev/full.
#include "imagefile/ByteSink.h"
#include "imagefile/OutputFormats.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

struct TestContent {
    TestRaster Raster = MakeTestRaster(40, 30, 3, 4);
    RasterView View = ViewOfRaster(Raster);
    SymbolDrawing Drawing{31.35, 22.85, "0123456789012", {{3.63, 0, 0.33, 22.85}, {4.29, 0, 0.33, 22.85}}, {}};
    OutputContent Content;

    TestContent()
    {
        Content.Image = &View;
        Content.ImageOptions = ImageWriteOptions{99};
        Content.Drawing = &Drawing;
        Content.DrawingOptions = VectorWriteOptions{true};
    }
};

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
