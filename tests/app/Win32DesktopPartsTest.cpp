#include "app/FileType.h"
#include "app/Win32FileChooser.h"
#include "app/Win32RememberedChoices.h"
#include "generated/ProductIdentity.h"
#include "platform/WindowsText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

namespace {

TEST(Win32SavePaths, ExtensionAndFolderOfTheChosenName)
{
    const struct {
        const char* Path;
        const char* Extension;
        const char* Folder;
    } cases[] = {
        {"C:\\Users\\me\\4006381333931.png", "png", "C:\\Users\\me"},
        // A dot in a folder's name is no extension of the file's.
        {"C:\\my.saves\\barcode", "", "C:\\my.saves"},
        {"Z:/tmp/a.b/symbol.SVG", "SVG", "Z:/tmp/a.b"},
        // A drive's root keeps its separator: "C:" alone is the drive's
        // working folder, wherever that is.
        {"C:\\barcode.pdf", "pdf", "C:\\"},
        {"\\\\server\\share\\9780306406157+51234.eps", "eps", "\\\\server\\share"},
        {"barcode.png", "png", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathExtension(c.Path), c.Extension) << c.Path;
        EXPECT_EQ(PathFolder(c.Path), c.Folder) << c.Path;
    }
}

TEST(Win32SavePaths, TypeOfAnExtensionInAnyCase)
{
    const std::vector<FileType> types = {
        {"PNG files", {"*.png"}, "png"},
        {"SVG images", {"*.svg"}, "svg"},
    };
    EXPECT_EQ(FindFileTypeOfExtension(types, "png"), 0u);
    EXPECT_EQ(FindFileTypeOfExtension(types, "SvG"), 1u);
    EXPECT_EQ(FindFileTypeOfExtension(types, "sv"), types.size());
    EXPECT_EQ(FindFileTypeOfExtension(types, ""), types.size());
}

// The program's key, emptied before and removed after each test, so that
// the choices read are the test's own.
class Win32Choices : public ::testing::Test {
protected:
    void SetUp() override { RemoveKey(); }
    void TearDown() override { RemoveKey(); }

    static void RemoveKey() { RegDeleteTreeW(HKEY_CURRENT_USER, KeyPath().c_str()); }
    static std::wstring KeyPath() { return L"Software\\" + WideFromUtf8(ProductName); }
};

TEST_F(Win32Choices, NeverMadeReadAsTheirDefaults)
{
    EXPECT_TRUE(LoadRecordResolutionChoice());
    EXPECT_EQ(LoadSymbologyChoice(), Symbology::Ean13);
    const LastSaveLocation last = LoadLastSaveLocation();
    EXPECT_EQ(last.Folder, "");
    EXPECT_EQ(last.Extension, "");
}

TEST_F(Win32Choices, StoredChoicesReadBackAsStored)
{
    StoreRecordResolutionChoice(false);
    StoreSymbologyChoice(Symbology::UpcE);
    // A folder beyond ASCII, stored as UTF-16 and read back as UTF-8.
    const std::string folder = "C:\\Users\\Jos\xC3\xA9\\\xE6\x9D\xA1\xE7\xA0\x81";
    StoreLastSaveLocation({folder, "svg"});
    EXPECT_FALSE(LoadRecordResolutionChoice());
    EXPECT_EQ(LoadSymbologyChoice(), Symbology::UpcE);
    const LastSaveLocation last = LoadLastSaveLocation();
    EXPECT_EQ(last.Folder, folder);
    EXPECT_EQ(last.Extension, "svg");
    StoreRecordResolutionChoice(true);
    EXPECT_TRUE(LoadRecordResolutionChoice());
}

TEST_F(Win32Choices, ASymbologyThisVersionDoesNotKnowReadsAsEan13)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath().c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const std::wstring unknown = L"code128";
    RegSetValueExW(key, L"Symbology", 0, REG_SZ, reinterpret_cast<const BYTE*>(unknown.c_str()),
                   static_cast<DWORD>((unknown.size() + 1) * sizeof(wchar_t)));
    // A value of another type than the one stored reads as never made.
    const DWORD number = 0;
    RegSetValueExW(key, L"SaveFolder", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);
    EXPECT_EQ(LoadSymbologyChoice(), Symbology::Ean13);
    EXPECT_EQ(LoadLastSaveLocation().Folder, "");
}

} // namespace
