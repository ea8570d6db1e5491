#include "settings/DecimalText.h"
#include "app/SaveAsCommand.h"
#include "barcode/BarcodeLayout.h"
#include "barcode/GlyphCache.h"
#include "barcode/RenderBarcode.h"
#include "imagefile/ImageFormatLimits.h"
#include "imagefile/OutputFormats.h"
#include "testing/ScriptedHost.h"
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {

bool IsAllWhite(const BarcodeImage& image)
{
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            if (PixelAt(image, x, y)[0] != 0xFF)
                return false;
    return true;
}

bool IsAllWhite(const ScriptedHost::ShownImage& shown)
{
    return std::all_of(shown.Pixels.begin(), shown.Pixels.end(), [](std::uint8_t p) { return p == 0xFF; });
}

double FieldValue(ScriptedHost& host, int id)
{
    return ParseDecimal(host.Fields[id].c_str(), 0.0f, 0);
}

// Whether the preview frame shows the symbol of the value at the size, zoom
// and screen resolution in force, as a render of its own draws it.
::testing::AssertionResult ShowsSymbolFor(const ScriptedHost& host, const char* value)
{
    const BarcodeSettings& s = host.Dialog.Settings;
    BarcodeImage expected{};
    const bool rendered = RenderBarcode(&expected, value, ZoomedWidthMm(s), ZoomedHeightMm(s), s.ScreenDpi);
    std::vector<std::uint8_t> pixels;
    if (expected.Pixels)
        pixels.assign(expected.Pixels, expected.Pixels + ImageStride(expected.Width) * expected.Height);
    const bool same = host.Shown.Width == expected.Width && host.Shown.Height == expected.Height &&
                      host.Shown.Pixels == pixels;
    if (!rendered)
        return ::testing::AssertionFailure() << value << " does not render at these settings";
    if (!same)
        return ::testing::AssertionFailure() << "the preview shows " << host.Shown.Width << " x "
                                             << host.Shown.Height << " pixels that are not the symbol of " << value;
    return ::testing::AssertionSuccess();
}

class MainDialogTest : public ::testing::Test {
protected:
    void SetUp() override { host.Open(); }
    const BarcodeSettings& Settings() { return host.Dialog.Settings; }
    const BarcodeImage& Preview() { return host.Dialog.PreviewImage; }

    ScriptedHost host;
};

TEST(MainDialogStartTest, FieldsAreWrittenQuietlyAndTheFocusRendersTheSymbol)
{
    ScriptedHost host;
    InitMainDialog(host.Dialog);
    EXPECT_EQ(host.Fields[IdValueField], "012345678901");
    EXPECT_EQ(host.Fields[IdWidthField], "31.35");
    EXPECT_EQ(host.Fields[IdHeightField], "22.85");
    EXPECT_EQ(host.Fields[IdZoomField], "100");
    EXPECT_EQ(host.Fields[IdImageDpiField], "300");
    EXPECT_EQ(host.Fields[IdScreenDpiField], "72");
    // The writes only repainted: nothing was read, so no symbol yet.
    EXPECT_EQ(host.Dialog.Settings.ValueText, "");
    EXPECT_EQ(host.Dialog.Settings.WidthMm, 31.35);
    host.PaintIfAsked();
    EXPECT_EQ(host.Shown.Width, 108);
    EXPECT_EQ(host.Shown.Height, 74);
    EXPECT_TRUE(IsAllWhite(host.Shown));
    EXPECT_FALSE(host.Dialog.UpdatingFields);

    HandleFieldNotification(host.Dialog, IdValueField);   // the value field takes the focus
    host.PaintIfAsked();
    const BarcodeSettings& s = host.Dialog.Settings;
    EXPECT_EQ(s.ValueText, "012345678901");
    EXPECT_EQ(s.WidthMm, FieldValue(host, IdWidthField));
    EXPECT_EQ(s.HeightMm, FieldValue(host, IdHeightField));
    EXPECT_EQ(s.ZoomPercent, 100.0);
    EXPECT_EQ(s.ImageDpi, 300.0);
    EXPECT_EQ(s.ScreenDpi, 72.0);
    EXPECT_EQ(host.Dialog.PreviewImage.Width, 108);
    EXPECT_EQ(host.Dialog.PreviewImage.Height, 74);
    EXPECT_TRUE(ShowsSymbolFor(host, "012345678901"));
    EXPECT_TRUE(host.ErrorBoxes.empty());
}

TEST_F(MainDialogTest, AThirteenthDigitIsCutAndTheSelectionRestored)
{
    struct Case {
        const char* Typed;
        FieldSelection Selection;
        const char* Kept;
        FieldSelection Restored;
    };
    const Case cases[] = {
        {"0123456789012", {13, 13}, "012345678901", {12, 12}},  // typed at the end: past the end becomes the end
        {"9012345678901", {1, 1}, "901234567890", {1, 1}},      // typed in front pushes the last digit out
        {"0123456789012", {2, 5}, "012345678901", {2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        host.Type(IdValueField, c.Typed, c.Selection);
        EXPECT_EQ(host.Fields[IdValueField], c.Kept);
        EXPECT_EQ(Settings().ValueText, c.Kept);
        EXPECT_TRUE(ShowsSymbolFor(host, c.Kept));
        EXPECT_EQ(host.Selections[IdValueField].Start, c.Restored.Start);
        EXPECT_EQ(host.Selections[IdValueField].End, c.Restored.End);
    }
}

TEST_F(MainDialogTest, OutOfRangeNumbersAreClampedAndTheFieldRewritten)
{
    struct Case {
        int Field;
        const char* Typed;
        const char* Shown;
        double BarcodeSettings::*Member;
        double Value;
    };
    const Case cases[] = {
        {IdWidthField, "31,35", "1000", &BarcodeSettings::WidthMm, 1000.0},
        {IdWidthField, "-3", "0", &BarcodeSettings::WidthMm, 0.0},
        {IdHeightField, "1e99", "1000", &BarcodeSettings::HeightMm, 1000.0},
        {IdZoomField, "5000", "1000", &BarcodeSettings::ZoomPercent, 1000.0},
        {IdImageDpiField, "4000", "3000", &BarcodeSettings::ImageDpi, 3000.0},
        {IdScreenDpiField, "-1", "0", &BarcodeSettings::ScreenDpi, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        host.Type(c.Field, c.Typed);
        EXPECT_EQ(host.Fields[c.Field], c.Shown);
        EXPECT_EQ(Settings().*c.Member, c.Value);
        host.Type(c.Field, "10");
    }
}

TEST_F(MainDialogTest, AnEmptyFieldReadsZeroAndStaysEmpty)
{
    host.Type(IdWidthField, "");
    EXPECT_EQ(Settings().WidthMm, 0.0);
    EXPECT_EQ(host.Fields[IdWidthField], "");
    host.MoveFocus(IdWidthField, IdHeightField);
    EXPECT_EQ(host.Fields[IdWidthField], "");
}

TEST_F(MainDialogTest, TextThatReadsInRangeIsKeptAsTypedWhenTheFocusMoves)
{
    host.Type(IdWidthField, "31.3456");
    host.MoveFocus(IdWidthField, IdHeightField);
    EXPECT_EQ(host.Fields[IdWidthField], "31.3456");
    EXPECT_EQ(Settings().WidthMm, static_cast<double>(31.3456f));
    EXPECT_TRUE(ShowsSymbolFor(host, "012345678901"));
}

TEST_F(MainDialogTest, ZoomArrowsStepToMultiplesOfFiveWithinTheRange)
{
    struct Case {
        const char* Start;
        int Delta;
        const char* Shown;
    };
    const Case cases[] = {
        {"1000", +1, "1000"},
        {"0", -1, "0"},
        {"103", -1, "95"},
        {"103", +1, "105"},
        {"100", +1, "105"},
        {"100", -1, "95"},
        {"4", -1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Start) + (c.Delta > 0 ? " up" : " down"));
        host.Type(IdZoomField, c.Start);
        StepZoom(host.Dialog, c.Delta);
        EXPECT_EQ(host.Fields[IdZoomField], c.Shown);
        EXPECT_EQ(Settings().ZoomPercent, FieldValue(host, IdZoomField));
    }
}

TEST_F(MainDialogTest, ZoomArrowsReReadEveryField)
{
    host.Fields[IdWidthField] = "40";   // changed without a notification
    StepZoom(host.Dialog, +1);
    EXPECT_EQ(Settings().WidthMm, 40.0);
    EXPECT_EQ(Settings().ZoomPercent, 105.0);
}

TEST_F(MainDialogTest, SuggestWidthLeavesTheWidthThatTheFieldShows)
{
    host.Press(IdSuggestImageWidth);
    EXPECT_EQ(host.Fields[IdWidthField], "32.17");
    EXPECT_EQ(Settings().WidthMm, FieldValue(host, IdWidthField));

    host.Press(IdSuggestImageWidth);   // a second press changes nothing
    EXPECT_EQ(host.Fields[IdWidthField], "32.17");
    EXPECT_EQ(Settings().WidthMm, FieldValue(host, IdWidthField));

    host.Press(IdSuggestScreenWidth);  // the last suggestion wins
    EXPECT_EQ(host.Fields[IdWidthField], "33.51");
    EXPECT_EQ(Settings().WidthMm, FieldValue(host, IdWidthField));
    EXPECT_EQ(Preview().Width, 116);
    EXPECT_EQ(Preview().Height, 75);

    host.Press(IdSuggestScreenWidth);
    EXPECT_EQ(host.Fields[IdWidthField], "33.51");
    EXPECT_EQ(Settings().WidthMm, FieldValue(host, IdWidthField));
}

TEST_F(MainDialogTest, SuggestWidthAtHighZoomAndResolution)
{
    host.Type(IdZoomField, "200");
    host.Type(IdImageDpiField, "1200");
    host.Press(IdSuggestImageWidth);
    EXPECT_EQ(host.Fields[IdWidthField], "31.17");
    EXPECT_EQ(Settings().WidthMm, FieldValue(host, IdWidthField));
}

TEST_F(MainDialogTest, SuggestWidthWithoutASuggestionKeepsTheWidth)
{
    const double width = Settings().WidthMm;
    const struct {
        int Field;
        int Button;
    } cases[] = {{IdZoomField, IdSuggestImageWidth}, {IdImageDpiField, IdSuggestImageWidth},
                 {IdScreenDpiField, IdSuggestScreenWidth}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Field);
        const std::string before = host.Fields[c.Field];
        host.Type(c.Field, "0");
        host.Press(c.Button);
        EXPECT_EQ(host.Fields[IdWidthField], "31.35");
        EXPECT_EQ(Settings().WidthMm, width);
        // The screen shows what these settings give: nothing at a zoom or
        // screen resolution of 0, the unchanged symbol otherwise.
        if (c.Field == IdImageDpiField)
            EXPECT_TRUE(ShowsSymbolFor(host, "012345678901"));
        else
            EXPECT_TRUE(host.Shown.Pixels.empty());
        EXPECT_TRUE(host.ErrorBoxes.empty());
        host.Type(c.Field, before);
    }
}

TEST_F(MainDialogTest, EnterDoesNothingWhileEscapeAndExitEndWithOne)
{
    const auto fields = host.Fields;
    const int widthBefore = Preview().Width;
    host.Press(IdOk);
    EXPECT_EQ(host.Fields, fields);
    EXPECT_EQ(Preview().Width, widthBefore);
    EXPECT_FALSE(host.EndResult.has_value());
    EXPECT_TRUE(host.ErrorBoxes.empty());
    EXPECT_TRUE(host.FileDialogs.empty());

    host.Press(IdCancel);
    EXPECT_EQ(host.EndResult, 1);
    host.EndResult.reset();
    host.Press(IdExit);
    EXPECT_EQ(host.EndResult, 1);
}

TEST_F(MainDialogTest, AboutRunsTheAboutBox)
{
    host.Press(IdAbout);
    EXPECT_EQ(host.AboutBoxes, 1);
    EXPECT_TRUE(host.ErrorBoxes.empty());
}

TEST_F(MainDialogTest, CopyRendersAtTheImageResolutionWithTheZoom)
{
    host.Press(IdCopy);
    host.Type(IdZoomField, "200");
    host.Press(IdCopy);
    ASSERT_EQ(host.ClipboardCopies.size(), 2u);
    EXPECT_EQ(host.ClipboardCopies[0].Width, 444);
    EXPECT_EQ(host.ClipboardCopies[0].Height, 307);
    EXPECT_EQ(host.ClipboardCopies[1].Width, 884);
    // The SVG beside the image has the symbol's true size, zoom applied.
    EXPECT_NE(host.ClipboardCopies[0].Svg.find("width=\"37.29mm\""), std::string::npos);
    EXPECT_NE(host.ClipboardCopies[1].Svg.find("width=\"74.58mm\""), std::string::npos);
    EXPECT_TRUE(host.ErrorBoxes.empty());
}

// The check box starts as the host remembers it and decides, click by
// click, whether Copy and Save state the image resolution; the preview does
// not change.
TEST(MainDialogRecordResolutionTest, TheCheckBoxDecidesWhetherCopyAndSaveStateTheResolution)
{
    for (const bool remembered : {false, true}) {
        SCOPED_TRACE(remembered ? "remembered on" : "remembered off");
        TemporaryFolder folder;
        ScriptedHost host;
        host.Checked[IdRecordResolution] = remembered;
        host.Open();
        EXPECT_EQ(host.Dialog.Settings.RecordResolution, remembered);

        host.Type(IdImageDpiField, "600");
        const auto shown = host.Shown.Pixels;
        for (const bool checked : {remembered, !remembered}) {
            host.ClipboardCopies.clear();
            host.Press(IdCopy);
            ASSERT_EQ(host.ClipboardCopies.size(), 1u);
            EXPECT_EQ(host.ClipboardCopies[0].RecordedDpi, checked ? 600.0 : 0.0);

            const std::string path = folder.File(checked ? "on.png" : "off.png");
            host.NextFileName = path;
            host.Press(IdSaveAs);
            const auto bytes = ReadFileBytes(path);
            const std::string chunkType = "pHYs";
            EXPECT_EQ(std::search(bytes.begin(), bytes.end(), chunkType.begin(), chunkType.end()) != bytes.end(),
                      checked)
                << path;

            host.Click(IdRecordResolution);
            EXPECT_EQ(host.Dialog.Settings.RecordResolution, !checked);
        }
        EXPECT_EQ(host.Shown.Pixels, shown);
        EXPECT_TRUE(host.ErrorBoxes.empty());
    }
}

TEST_F(MainDialogTest, CopyReportsAFailedRenderAndLeavesTheClipboardAlone)
{
    host.Type(IdValueField, "01234567890");
    host.Press(IdCopy);
    EXPECT_TRUE(host.ClipboardCopies.empty());
    EXPECT_EQ(host.ErrorBoxes, std::vector<std::string>{"Barcode cannot be generated"});
}

TEST_F(MainDialogTest, CopyReportsAClipboardThatCannotBeTaken)
{
    host.ClipboardAvailable = false;
    host.Press(IdCopy);
    EXPECT_EQ(host.ErrorBoxes, std::vector<std::string>{
                                   "Cannot copy image to clipboard\n"
                                   "the clipboard did not take the image; another program may hold it"});
}

TEST_F(MainDialogTest, AShortValueLeavesAWhitePreviewOfTheSymbolsSize)
{
    host.Type(IdValueField, "01234567890");
    EXPECT_EQ(Preview().Width, 108);
    EXPECT_EQ(Preview().Height, 74);
    EXPECT_TRUE(IsAllWhite(Preview()));
    EXPECT_TRUE(host.ErrorBoxes.empty());
}

TEST_F(MainDialogTest, SaveWithElevenDigitsReportsTheRenderAndAsksForNoName)
{
    host.Type(IdValueField, "01234567890");
    host.Press(IdSaveAs);
    EXPECT_EQ(host.ErrorBoxes, std::vector<std::string>{"Barcode cannot be generated"});
    EXPECT_TRUE(host.FileDialogs.empty());
}

TEST_F(MainDialogTest, ACancelledFileDialogShowsNothing)
{
    host.Press(IdSaveAs);
    ASSERT_EQ(host.FileDialogs.size(), 1u);
    EXPECT_EQ(host.FileDialogs[0].ProposedName, "0123456789012");
    EXPECT_EQ(host.FileDialogs[0].Title, "Save");
    EXPECT_EQ(host.FileDialogs[0].Types, SaveFileTypes);
    EXPECT_TRUE(host.ErrorBoxes.empty());
}

// The Save dialog offers every format the command line writes, under the
// labels and patterns it has always shown.
TEST(SaveFileTypes, AreTheListOfFormatsUnderTheirKnownLabels)
{
    const std::vector<FileType> shown = {
        {"PNG files", {"*.png"}, "png"},     {"JPEG files", {"*.jpg"}, "jpg"},  {"Targa files", {"*.tga"}, "tga"},
        {"PDF document", {"*.pdf"}, "pdf"}, {"SVG image", {"*.svg"}, "svg"}, {"EPS image", {"*.eps"}, "eps"},
    };
    EXPECT_EQ(SaveFileTypes, shown);
    ASSERT_EQ(SaveFileTypes.size(), OutputFormats().size());
    for (std::size_t i = 0; i < SaveFileTypes.size(); ++i)
        EXPECT_EQ(FindOutputFormat("code." + SaveFileTypes[i].DefaultExtension), &OutputFormats()[i]);
}

// The Save dialog offers exactly the formats the command line's help names
// and its batch writes, read from the program itself: each type's extension
// is in the help's list and a batch writes a file by it, and each extension
// the help names belongs to a type the dialog offers.
TEST(SaveFileTypes, AreTheFormatsTheCommandLinesHelpAndBatchTake)
{
    std::string help;
    ASSERT_EQ(RunCommand(ShellQuote(LUMISTRAND_CLI_PATH) + " --help", &help), 0);
    const std::size_t from = help.find("FORMAT is ");
    ASSERT_NE(from, std::string::npos) << help;
    const std::size_t begin = from + std::string("FORMAT is ").size();
    std::string named = help.substr(begin, help.find(".\n", begin) - begin);
    for (const std::string joint : {", or ", " or ", ", "})
        for (std::size_t at; (at = named.find(joint)) != std::string::npos;)
            named.replace(at, joint.size(), " ");
    std::vector<std::string> helpExtensions;
    for (std::size_t at = 0; at < named.size();) {
        const std::size_t end = std::min(named.find(' ', at), named.size());
        helpExtensions.push_back(named.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_FALSE(helpExtensions.empty()) << help;

    TemporaryFolder folder;
    std::string list;
    for (const FileType& type : SaveFileTypes) {
        SCOPED_TRACE(type.Name);
        EXPECT_NE(std::find(helpExtensions.begin(), helpExtensions.end(), type.DefaultExtension), helpExtensions.end());
        list += "012345678901,code." + type.DefaultExtension + "\n";
    }
    for (const std::string& extension : helpExtensions) {
        SCOPED_TRACE(extension);
        const bool offered = std::any_of(SaveFileTypes.begin(), SaveFileTypes.end(), [&](const FileType& type) {
            return FindOutputFormat("code." + type.DefaultExtension) == FindOutputFormat("code." + extension);
        });
        EXPECT_TRUE(offered && FindOutputFormat("code." + extension) != nullptr);
    }
    WriteFileBytes(folder.File("list"), {list.begin(), list.end()});
    std::filesystem::create_directory(folder.File("out"));
    std::string messages;
    EXPECT_EQ(RunCommand(ShellQuote(LUMISTRAND_CLI_PATH) + " --batch " + ShellQuote(folder.File("list")) +
                             " --output-dir " + ShellQuote(folder.File("out")) + " 2>&1",
                         &messages),
              0)
        << messages;
    for (const FileType& type : SaveFileTypes)
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.File("out/code." + type.DefaultExtension))) << type.Name;
}

// Save proposes the digits printed under the bars: the value's twelve and
// the check digit computed from them; the host adds folder and extension.
TEST_F(MainDialogTest, SaveProposesTheThirteenDigitsOfTheValue)
{
    const struct {
        const char* Value;
        const char* Proposed;
    } cases[] = {
        {"012345678901", "0123456789012"},
        {"590123412345", "5901234123457"},
        {"400638133393", "4006381333931"},
        {"000000000000", "0000000000000"},
    };
    for (const auto& c : cases) {
        host.FileDialogs.clear();
        host.Type(IdValueField, c.Value);
        host.Press(IdSaveAs);
        ASSERT_EQ(host.FileDialogs.size(), 1u) << c.Value;
        EXPECT_EQ(host.FileDialogs[0].ProposedName, c.Proposed) << c.Value;
    }
    BarcodeSettings tooShort{};
    tooShort.ValueText = "01234567890";
    EXPECT_EQ(ProposedSaveName(tooShort), "");
    EXPECT_TRUE(host.ErrorBoxes.empty());
}

TEST_F(MainDialogTest, AnUnknownExtensionReportsTheWriteAndCreatesNoFile)
{
    TemporaryFolder folder;
    host.NextFileName = folder.File("code.tif");
    host.Press(IdSaveAs);
    EXPECT_EQ(host.ErrorBoxes, std::vector<std::string>{
                                   "Cannot write image file\n"
                                   "the file name must end in .png, .jpg, .jpeg, .tga, .pdf, .svg or .eps"});
    EXPECT_TRUE(folder.Names().empty());
}

// The system's refusal of a file is the second line of the error box, in
// the words the command line gives for the same file: raster and vector,
// opened in a folder that is a plain file, a missing one, and one where no
// file may be made whoever asks (sysfs refuses even root).
TEST_F(MainDialogTest, AFailedWriteGivesTheSameReasonAsTheCommandLine)
{
    TemporaryFolder folder;
    WriteFileBytes(folder.File("plain"), {'x'});
    const std::string sysfsName = "/sys/lumistrand-" + std::to_string(getpid()) + ".png";
    const int sysfsError = [&] {
        const int fd = open(sysfsName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return errno;
        close(fd);
        unlink(sysfsName.c_str());
        return 0;
    }();
    const struct {
        const char* Why;
        std::string Path;
        int Error;   // what the system says; 0 skips the case
    } cases[] = {
        {"PNG in a plain file", folder.File("plain/code.png"), ENOTDIR},
        {"PDF in a plain file", folder.File("plain/code.pdf"), ENOTDIR},
        {"Targa in a missing folder", folder.File("missing/code.tga"), ENOENT},
        {"SVG in a missing folder", folder.File("missing/code.svg"), ENOENT},
        {"PNG where no file may be made", sysfsName, sysfsError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        if (c.Error == 0) {
            std::printf("Skipping \"%s\": the system lets the file be made\n", c.Why);
            continue;
        }
        const std::string reason = std::strerror(c.Error);
        host.ErrorBoxes.clear();
        host.NextFileName = c.Path;
        host.Press(IdSaveAs);
        EXPECT_EQ(host.ErrorBoxes, std::vector<std::string>{"Cannot write image file\n" + reason});
        std::string output;
        RunCommand(std::string(LUMISTRAND_CLI_PATH) + " --output " + ShellQuote(c.Path) + " 2>&1", &output);
        EXPECT_EQ(output, "lumistrand-cli: Cannot write image file " + c.Path + ": " + reason + "\n");
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"plain"});
}

TEST_F(MainDialogTest, SaveWritesTheImageAtTheImageResolution)
{
    TemporaryFolder folder;
    // A full path longer than 254 characters, each part within the file
    // system's 255.
    const std::filesystem::path deep = folder.Path() / std::string(200, 'd');
    std::filesystem::create_directory(deep);
    const std::string longName = (deep / (std::string(100, 'n') + ".tga")).string();
    ASSERT_GT(longName.size(), 300u);
    host.NextFileName = longName;
    host.Type(IdZoomField, "200");   // the zoom applies to saved images too
    host.Press(IdSaveAs);
    EXPECT_TRUE(host.ErrorBoxes.empty());
    const std::vector<std::uint8_t> file = ReadFileBytes(longName);
    ASSERT_GE(file.size(), 18u);
    // Targa header: width and height, little-endian, at bytes 12 and 14.
    EXPECT_EQ(file[12] | file[13] << 8, 884);   // 31.35 mm at 200 % and 300 dpi
    EXPECT_EQ(file[14] | file[15] << 8, 613);
}

// A vector name writes the symbol's shapes at its true size with the zoom;
// the image resolution plays no part.
TEST_F(MainDialogTest, SaveWritesVectorFilesByTheNamesExtension)
{
    TemporaryFolder folder;
    host.Type(IdZoomField, "200");
    host.Type(IdImageDpiField, "72");
    const struct {
        const char* Name;
        std::string Start;
        std::string Page;
    } cases[] = {
        {"code.pdf", "%PDF-1.4\n", "/MediaBox [0 0 211.4079 147.0047]"},
        {"code.SVG", "<?xml", "width=\"74.58mm\" height=\"51.86mm\""},
        {"code.eps", "%!PS-Adobe-3.0 EPSF-3.0\n", "%%HiResBoundingBox: 0 0 211.4079 147.0047\n"},
    };
    for (const auto& c : cases) {
        host.NextFileName = folder.File(c.Name);
        host.Press(IdSaveAs);
        const auto bytes = ReadFileBytes(folder.File(c.Name));
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_TRUE(text.starts_with(c.Start)) << c.Name;
        EXPECT_NE(text.find(c.Page), std::string::npos) << c.Name;
    }
    EXPECT_TRUE(host.ErrorBoxes.empty());
}

TEST_F(MainDialogTest, SaveUsesTheSettingsInForceNotUnreadFieldText)
{
    TemporaryFolder folder;
    host.Fields[IdZoomField] = "200";   // changed without a notification
    host.NextFileName = folder.File("code.tga");
    host.Press(IdSaveAs);
    const std::vector<std::uint8_t> file = ReadFileBytes(folder.File("code.tga"));
    ASSERT_GE(file.size(), 18u);
    EXPECT_EQ(file[12] | file[13] << 8, 444);
    EXPECT_EQ(file[14] | file[15] << 8, 307);
}

// At a high screen resolution each width typed is a new digit size, from
// glyphs small enough to keep to ones of megabytes each: the preview must hold
// one raster of the frame's size and no more glyphs than the cache's count
// of them, not the whole image nor every size the session has visited.
struct PreviewSessionFigures {
    std::int64_t MostCachedGlyphBytes;
    std::int64_t MostPreviewBytes;   // the preview's raster and the frame's copy of it
    std::int64_t FrameBytes;         // a raster of the frame's size
};

TEST(MainDialogMemoryTest, PreviewStaysNearOneRasterHoweverManyWidthsAreTyped)
{
    if (!MemoryFiguresAreMeaningful())
        GTEST_SKIP() << "resident memory is not measurable under the sanitizers";
    constexpr int FirstWidth = 60;
    constexpr int LastWidth = 200;
    constexpr int WidthStep = 4;
    constexpr double ScreenDpi = 3000;
    // The font library's own buffers, the dialog's records and the
    // allocator's bookkeeping, with the allocator's thresholds pinned: less
    // than what the two of the largest glyph allow for, measured. A preview
    // of the whole image would add some 390 MB, glyphs kept at every width
    // visited some 100 MB.
    constexpr std::int64_t MemoryBesideWhatTheCodeHolds = std::int64_t{4} << 20;
    BarcodeLayout largest{};
    ASSERT_TRUE(ComputeBarcodeLayout(LastWidth, 0, ScreenDpi, &largest));
    // Two of the largest glyph: the one drawn and the font library's
    // rendering of it. Found here, before the session, so that the face is
    // open and its configuration read before the measurement starts.
    const std::int64_t drawnGlyph = 2 * LargestDigitGlyphBytes(largest.FontHeight);
    ASSERT_GT(drawnGlyph, 0);

    void* shared = mmap(nullptr, sizeof(PreviewSessionFigures), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* figures = new (shared) PreviewSessionFigures{};
    const std::int64_t growth = MeasurePeakMemoryGrowth([&] {
        ScriptedHost host;
        const auto note = [&] {
            const BarcodeImage& preview = host.Dialog.PreviewImage;
            figures->MostCachedGlyphBytes =
                std::max(figures->MostCachedGlyphBytes, static_cast<std::int64_t>(CachedGlyphBytes()));
            figures->MostPreviewBytes = std::max(figures->MostPreviewBytes,
                                                 ImageStride(preview.Width) * preview.Height +
                                                     static_cast<std::int64_t>(host.Shown.Pixels.capacity()));
        };
        figures->FrameBytes = ImageStride(host.Frame.Width) * host.Frame.Height;
        host.Open();
        host.Type(IdHeightField, "0");
        host.Type(IdScreenDpiField, std::to_string(static_cast<int>(ScreenDpi)));
        for (int width = FirstWidth; width <= LastWidth; width += WidthStep) {
            host.Type(IdWidthField, std::to_string(width));
            if (!host.Dialog.PreviewImage.Pixels)
                _exit(1);
            note();
        }
    });
    const PreviewSessionFigures seen = *figures;
    munmap(shared, sizeof(PreviewSessionFigures));
    ASSERT_GE(growth, 0) << "a preview failed or the session ran out of memory";
    ASSERT_GT(seen.FrameBytes, 0);
    // The preview and the frame's copy of it, each of the frame's pixels at
    // most; the glyphs as many as the cache counts, within its budget.
    EXPECT_LE(seen.MostPreviewBytes, 2 * seen.FrameBytes);
    EXPECT_LE(seen.MostCachedGlyphBytes, static_cast<std::int64_t>(DefaultGlyphCacheBytes));
    const std::int64_t held = 2 * seen.FrameBytes + seen.MostCachedGlyphBytes + drawnGlyph;
    EXPECT_LE(growth, held + MemoryBesideWhatTheCodeHolds)
        << "peak growth " << growth << " bytes; the preview and the frame's copy " << seen.MostPreviewBytes
        << ", the cached glyphs " << seen.MostCachedGlyphBytes << ", a glyph drawn " << drawnGlyph;
    std::printf("peak growth %lld bytes: the preview and the frame's copy %lld, cached glyphs at most %lld, a glyph "
                "drawn %lld, beyond those %lld\n",
                static_cast<long long>(growth), static_cast<long long>(seen.MostPreviewBytes),
                static_cast<long long>(seen.MostCachedGlyphBytes), static_cast<long long>(drawnGlyph),
                static_cast<long long>(growth - held));
}

} // namespace

namespace {

// "2178 × 1504 px": the whole output image's size, as the figures line
// begins.
std::string OutputSizeText(const BarcodeSettings& s)
{
    BarcodeLayout layout{};
    ComputeBarcodeLayout(ZoomedWidthMm(s), ZoomedHeightMm(s), s.ImageDpi, &layout);
    return std::to_string(layout.ImageWidth) + " \u00D7 " + std::to_string(layout.ImageHeight) + " px";
}

// The top-left width x height pixels of the whole symbol at the settings'
// screen resolution, as the frame would show them.
std::vector<std::uint8_t> WholeSymbolCorner(const BarcodeSettings& s, int width, int height)
{
    BarcodeImage whole{};
    RenderBarcode(&whole, s.ValueText.c_str(), ZoomedWidthMm(s), ZoomedHeightMm(s), s.ScreenDpi);
    std::vector<std::uint8_t> corner;
    for (int y = 0; y < height && whole.Pixels; ++y) {
        corner.insert(corner.end(), PixelAt(whole, 0, y), PixelAt(whole, 0, y) + width * 3);
        corner.resize(static_cast<std::size_t>(ImageStride(width)) * (y + 1), 0);
    }
    return corner;
}

// The preview is drawn only as large as the frame shows it: at any screen
// resolution and zoom its raster is bounded by the frame's pixels, its
// pixels are the whole symbol's top-left corner, and a frame that changes
// its size gets a preview cut anew. The figures line still tells the whole
// image.
TEST_F(MainDialogTest, ThePreviewIsCutToWhatTheFrameShows)
{
    const struct {
        const char* ScreenDpi;
        const char* Zoom;
        FrameSize Frame;
        int Width;
        int Height;
    } cases[] = {
        {"72", "100", {480, 340}, 108, 74},      // the whole symbol fits
        {"600", "100", {480, 340}, 480, 340},    // 884 x 613 whole
        {"600", "100", {1000, 340}, 884, 340},
        {"600", "100", {200, 700}, 200, 613},
        {"3000", "490", {480, 340}, 480, 340},   // about a gigabyte whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ScreenDpi) + " dpi, " + c.Zoom + " %");
        host.ResizeFrame(c.Frame);
        host.Type(IdScreenDpiField, c.ScreenDpi);
        host.Type(IdZoomField, c.Zoom);
        EXPECT_EQ(Preview().Width, c.Width);
        EXPECT_EQ(Preview().Height, c.Height);
        EXPECT_EQ(host.Shown.Width, c.Width);
        EXPECT_EQ(host.Shown.Height, c.Height);
        if (std::string(c.ScreenDpi) != "3000") {
            EXPECT_EQ(host.Shown.Pixels, WholeSymbolCorner(Settings(), c.Width, c.Height));
        }
        EXPECT_TRUE(host.Lines[IdFiguresLine].starts_with(OutputSizeText(Settings()))) << host.Lines[IdFiguresLine];
    }
    // A frame that grows shows more of the symbol at once.
    host.Type(IdScreenDpiField, "600");
    host.Type(IdZoomField, "100");
    host.ResizeFrame({300, 200});
    EXPECT_EQ(host.Shown.Width, 300);
    host.ResizeFrame({700, 500});
    EXPECT_EQ(host.Shown.Width, 700);
    EXPECT_EQ(host.Shown.Height, 500);
    EXPECT_EQ(host.Shown.Pixels, WholeSymbolCorner(Settings(), 700, 500));
    EXPECT_TRUE(host.ErrorBoxes.empty());
}

// Copy and Save hand their render and encoding to the host's background
// work and return: the dialog answers the user meanwhile, a second Copy or
// Save waits for the first, and the result arrives when the work is done.
TEST_F(MainDialogTest, CopyAndSaveWorkInTheBackground)
{
    TemporaryFolder folder;
    host.Type(IdImageDpiField, "600");
    HandleCommand(host.Dialog, IdCopy);
    EXPECT_EQ(host.BackgroundRuns, 1);
    EXPECT_TRUE(host.ClipboardCopies.empty()) << "the copy was made on the interface thread";
    EXPECT_TRUE(host.Dialog.CommandRunning);

    host.Type(IdZoomField, "200");   // the window still answers
    EXPECT_EQ(Settings().ZoomPercent, 200.0);
    host.NextFileName = folder.File("code.png");
    HandleCommand(host.Dialog, IdSaveAs);
    HandleCommand(host.Dialog, IdCopy);
    EXPECT_EQ(host.BackgroundRuns, 1);
    EXPECT_TRUE(host.FileDialogs.empty());

    ASSERT_TRUE(host.FinishBackgroundWork());
    EXPECT_FALSE(host.Dialog.CommandRunning);
    ASSERT_EQ(host.ClipboardCopies.size(), 1u);
    // The settings of the click, not those typed while it worked.
    EXPECT_EQ(host.ClipboardCopies[0].Width, 884);
    EXPECT_EQ(host.ClipboardCopies[0].Height, 613);
    const std::vector<std::uint8_t> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(pngSignature.begin(), pngSignature.end(), host.ClipboardCopies[0].Png.begin()));

    HandleCommand(host.Dialog, IdSaveAs);
    EXPECT_EQ(host.FileDialogs.size(), 1u);
    EXPECT_TRUE(folder.Names().empty()) << "the file was written on the interface thread";
    ASSERT_TRUE(host.FinishBackgroundWork());
    const std::vector<std::uint8_t> file = ReadFileBytes(folder.File("code.png"));
    ASSERT_GE(file.size(), 24u);
    // The IHDR chunk's width, big-endian, at byte 16.
    BarcodeLayout saved{};
    ASSERT_TRUE(ComputeBarcodeLayout(ZoomedWidthMm(Settings()), ZoomedHeightMm(Settings()), 600, &saved));
    EXPECT_EQ(file[16] << 24 | file[17] << 16 | file[18] << 8 | file[19], saved.ImageWidth);
    EXPECT_TRUE(host.ErrorBoxes.empty());
}

// An output that would exceed the memory one image may take, or the largest
// side the chosen format holds, is refused with the reason before any work
// starts and before any file is touched; a vector file, which needs no
// raster, is written whatever the raster would be.
TEST(MainDialogOutputLimitTest, OversizedOutputIsRefusedBeforeAnyWork)
{
    // 3000 dpi, no bar height: a symbol wider than JPEG and Targa allow,
    // within the raster limit, and at ten times the zoom far beyond it.
    constexpr const char* WideWidthMm = "467";
    BarcodeLayout wide{};
    ASSERT_TRUE(ComputeBarcodeLayout(467, 0, 3000, &wide));
    ASSERT_GT(wide.ImageWidth, MaxTgaSide);
    ASSERT_LE(ImageBytes(wide.ImageWidth, wide.ImageHeight), MaxImageBytes);
    const std::string wideSize = std::to_string(wide.ImageWidth) + " \u00D7 " + std::to_string(wide.ImageHeight);

    const struct {
        const char* Name;
        const char* Zoom;
        int Command;
        const char* File;      // null for Copy
        std::string Refusal;   // empty: the output is made
    } cases[] = {
        {"copy beyond the raster limit", "1000", IdCopy, nullptr, "more than the 1024 MB an image may take"},
        {"PNG beyond the raster limit", "1000", IdSaveAs, "big.png", "more than the 1024 MB an image may take"},
        {"JPEG too wide", "100", IdSaveAs, "wide.jpg", "The image would be " + wideSize + " pixels, too wide"},
        {"Targa too wide", "100", IdSaveAs, "wide.tga", "The image would be " + wideSize + " pixels, too wide"},
        {"PDF beyond the raster limit", "1000", IdSaveAs, "big.pdf", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TemporaryFolder folder;
        ScriptedHost host;
        host.Open();
        host.Type(IdHeightField, "0");
        host.Type(IdWidthField, WideWidthMm);
        host.Type(IdZoomField, c.Zoom);
        host.Type(IdImageDpiField, "3000");
        if (c.File)
            host.NextFileName = folder.File(c.File);
        HandleCommand(host.Dialog, c.Command);
        if (c.Refusal.empty()) {
            EXPECT_EQ(host.BackgroundRuns, 1);
            host.FinishBackgroundWork();
            EXPECT_TRUE(host.ErrorBoxes.empty());
            EXPECT_EQ(folder.Names().size(), 1u);
            continue;
        }
        EXPECT_EQ(host.BackgroundRuns, 0) << "work started on an output that cannot be made";
        EXPECT_FALSE(host.Dialog.CommandRunning);
        ASSERT_EQ(host.ErrorBoxes.size(), 1u);
        EXPECT_NE(host.ErrorBoxes[0].find(c.Refusal), std::string::npos) << host.ErrorBoxes[0];
        EXPECT_TRUE(host.ClipboardCopies.empty());
        EXPECT_TRUE(folder.Names().empty());
    }
}

} // namespace
