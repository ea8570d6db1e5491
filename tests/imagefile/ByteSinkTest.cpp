#include "imagefile/ByteSink.h"
#include "imagefile/ImageFormatLimits.h"
#include "imagefile/OutputFormats.h"
#include "tests/imagefile/SinkTestContent.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// Takes the first bytes, then refuses with the failure given, as a disk
// that fills up mid-file; records what the encoder did with it.
class RefusingSink : public ByteSink {
public:
    RefusingSink(std::size_t acceptedBytes, OutputError failure) : accepted(acceptedBytes), refusal(failure) {}

    OutputError Begin() override
    {
        ++Begun;
        return {};
    }
    bool Write(const void*, std::size_t size) override
    {
        if (Taken + size > accepted) {
            writeFailure = refusal;
            return false;
        }
        Taken += size;
        return true;
    }
    OutputError Finish() override
    {
        ++Finished;
        return {};
    }
    void Abandon() override { ++Abandoned; }

    std::size_t Taken = 0;
    int Begun = 0;
    int Finished = 0;
    int Abandoned = 0;

private:
    std::size_t accepted;
    OutputError refusal;
};

const OutputFormat& Format(const char* name)
{
    return *FindOutputFormatNamed(name);
}

// The sink's own failure is what the encoder returns, whatever the library
// made of it, at the first block and midway: a write the system refused is
// never reported as the format's or the encoder's fault.
TEST(ByteSink, EveryEncoderReturnsTheSinksFailureAndAbandonsIt)
{
    const TestContent test;
    const OutputError refusal{OutputFailure::CannotWrite, ENOSPC, "full.disk"};
    for (const OutputFormat& format : OutputFormats()) {
        for (const std::size_t accepted : {std::size_t{0}, std::size_t{100}}) {
            SCOPED_TRACE(std::string(format.Name) + " after " + std::to_string(accepted) + " bytes");
            RefusingSink sink(accepted, refusal);
            const OutputError error = EncodeOutput(format, test.Content, sink);
            EXPECT_EQ(error.What, OutputFailure::CannotWrite);
            EXPECT_EQ(error.SystemError, ENOSPC);
            EXPECT_EQ(error.Path, "full.disk");
            EXPECT_EQ(sink.Begun, 1);
            EXPECT_EQ(sink.Abandoned, 1);
            EXPECT_EQ(sink.Finished, 0);
        }
    }
}

// What a format refuses is refused before the sink is begun, so no file is
// touched, and says which refusal it is.
TEST(ByteSink, RefusedContentNeverBeginsTheSink)
{
    TestContent test;
    const TestRaster grey = MakeTestRaster(40, 30, 1, 4);
    const RasterView greyView = ViewOfRaster(grey);
    const TestRaster wideRaster = MakeTestRaster(MaxTgaSide + 1, 1, 3, 4);
    const RasterView wide = ViewOfRaster(wideRaster);
    SymbolDrawing tiny = test.Drawing;
    tiny.PageWidthMm = 1e-9;
    const struct {
        const char* Why;
        const char* Format;
        const RasterView* Image;
        const SymbolDrawing* Drawing;
        OutputFailure Expected;
    } cases[] = {
        {"JPEG of grey pixels", "jpg", &greyView, nullptr, OutputFailure::ContentRefused},
        {"JPEG wider than the format", "jpg", &wide, nullptr, OutputFailure::TooLargeForFormat},
        {"Targa wider than the format", "tga", &wide, nullptr, OutputFailure::TooLargeForFormat},
        {"PNG without an image", "png", nullptr, nullptr, OutputFailure::ContentRefused},
        {"PDF of a page that prints as 0", "pdf", nullptr, &tiny, OutputFailure::ContentRefused},
        {"SVG without a drawing", "svg", nullptr, nullptr, OutputFailure::ContentRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        OutputContent content = test.Content;
        content.Image = c.Image;
        content.Drawing = c.Drawing;
        RefusingSink sink(0, {});
        EXPECT_EQ(EncodeOutput(Format(c.Format), content, sink).What, c.Expected);
        EXPECT_EQ(sink.Begun, 0);
    }
}

// One extension lookup for every caller: any letter case of each
// extension, and nothing else.
TEST(OutputFormats, TheLookupTakesEachExtensionInAnyCaseAndNothingElse)
{
    for (const OutputFormat& format : OutputFormats()) {
        for (const std::string_view extension : format.Extensions) {
            std::string upper(extension);
            for (char& c : upper)
                c = static_cast<char>(c - 'a' + 'A');
            EXPECT_EQ(FindOutputFormat("dir/code." + std::string(extension)), &format);
            EXPECT_EQ(FindOutputFormat("CODE." + upper), &format);
            EXPECT_EQ(FindOutputFormatNamed(extension), &format);
            EXPECT_EQ(FindOutputFormatNamed(upper), nullptr) << "--format takes lower case only";
        }
    }
    for (const char* name : {"code", "code.gif", "code.png.bak", "png", ".png/code", "code.p\xC3\xA9g", ""})
        EXPECT_EQ(FindOutputFormat(name), nullptr) << name;
    EXPECT_EQ(ListOutputExtensions(true), ".png, .jpg, .jpeg, .tga, .pdf, .svg or .eps");
    EXPECT_EQ(ListOutputExtensions(false), "png, jpg, jpeg, tga, pdf, svg or eps");
}

} // namespace
