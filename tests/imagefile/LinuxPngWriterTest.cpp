// The PNG writer's files read by pngcheck, a Linux program.
#include "imagefile/ImageWriter.h"
#include "tests/imagefile/PngRowRunCases.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PngRowRunsChecked : public ::testing::TestWithParam<RowRunCase> {};

// Whichever way the rows take into the file (PngWriterTest.cpp reads them
// back), pngcheck finds it sound.
TEST_P(PngRowRunsChecked, PassPngcheck)
{
    const RowRunCase c = GetParam();
    TemporaryFolder folder;
    const auto path = folder.File("runs.png");
    const TestRaster raster = MakeRowRunRaster(c);
    ASSERT_TRUE(WritePngFile(path.c_str(), ViewOfRaster(raster, c.Order), ImageWriteOptions{99}));
    std::string report;
    EXPECT_EQ(RunCommand("pngcheck -v " + ShellQuote(path), &report), 0) << report;
}

INSTANTIATE_TEST_SUITE_P(Rasters, PngRowRunsChecked, ::testing::ValuesIn(RowRunCases),
                         [](const ::testing::TestParamInfo<RowRunCase>& run) { return std::string(run.param.Name); });

} // namespace
