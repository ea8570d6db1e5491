/*
 * Asks FindFaceFile for faces on the running Windows system and checks the path it returns, or the
 * message where it finds none. A fixture lists copies of a system font in the current user's
 * registry and removes the entries and copies afterwards. Results depend on the installed fonts: a
 * face with Arial's metrics must be present, the fixture's copies need Liberation Sans, and the
 * tests of user entries are skipped where the system has Arial itself.
 */
#include "platform/FaceFile.h"
#include "platform/WindowsText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include <windows.h>

namespace {

constexpr wchar_t FontsKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

// The parameter is unsigned because tolower is undefined for negative values, which a plain char
// above 127 can become.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A path built straight from a narrow string would be read in the active code page, which can
// garble letters such as those in the fixture's folder name.
std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(WideFromUtf8(utf8));
}

// Entries in the user's Fonts key, as a per-user font install makes them,
// removed again when the test ends.
class UserFontEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / L"lumistrand-face-\u00e9t\u00e9";
        std::filesystem::create_directories(folder_);
        // Opens the key if it exists and creates it otherwise. TearDown removes only the added
        // values, so the key and the user's other entries stay.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, FontsKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_,
                                  nullptr),
                  ERROR_SUCCESS);
    }

    // GoogleTest calls this even after a failed assertion in SetUp, so the key may still be null;
    // no values have been added in that case.
    void TearDown() override
    {
        for (const std::wstring& name : added_)
            RegDeleteValueW(key_, name.c_str());
        if (key_)
            RegCloseKey(key_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // A copy of the face the system offers, under another name.
    std::filesystem::path CopyOfSystemFace(const wchar_t* fileName)
    {
        // Checked with EXPECT because ASSERT returns without a value, which a function returning a
        // path cannot do.
        const FaceFile system = FindFaceFile("Liberation Sans");
        EXPECT_FALSE(system.Path.empty()) << system.Missing;
        const std::filesystem::path copy = folder_ / fileName;
        std::filesystem::copy_file(PathOf(system.Path), copy, std::filesystem::copy_options::overwrite_existing);
        return copy;
    }

    void List(const std::wstring& valueName, const std::filesystem::path& file)
    {
        const std::wstring data = file.wstring();
        // The registry wants the size in bytes with the closing zero: a path of 10 characters
        // gives (10 + 1) * 2 = 22.
        ASSERT_EQ(RegSetValueExW(key_, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                 static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        // Reached only once the value is set, since a failed ASSERT leaves the function first.
        added_.push_back(valueName);
    }

    std::filesystem::path folder_;
    HKEY key_ = nullptr;
    std::vector<std::wstring> added_;
};

bool SystemHasArial()
{
    std::array<wchar_t, MAX_PATH> windows{};
    const UINT length = GetSystemWindowsDirectoryW(windows.data(), MAX_PATH);
    return std::filesystem::exists(std::wstring(windows.data(), length) + L"\\Fonts\\arial.ttf");
}

} // namespace

TEST(WindowsFaceFile, FindsAFaceWithArialsMetricsThatTheSystemLists)
{
    const FaceFile face = FindFaceFile("Arial");
    ASSERT_FALSE(face.Path.empty()) << face.Missing;
    EXPECT_TRUE(std::filesystem::is_regular_file(PathOf(face.Path))) << face.Path;
    const std::string name = Lower(PathOf(face.Path).filename().string());
    // Which of the three turns up depends on the installed fonts.
    EXPECT_TRUE(name == "arial.ttf" || name == "liberationsans-regular.ttf" || name == "arimo-regular.ttf") << name;
}

TEST(WindowsFaceFile, AFaceWithoutArialsMetricsIsNotTakenAndTheMessageNamesTheStandIns)
{
    const FaceFile face = FindFaceFile("Courier New");
    EXPECT_TRUE(face.Path.empty()) << face.Path;
    EXPECT_NE(face.Missing.find("\"Courier New\""), std::string::npos) << face.Missing;
    EXPECT_NE(face.Missing.find("Liberation Sans or Arimo"), std::string::npos) << face.Missing;
    EXPECT_NE(face.Missing.find("Fonts"), std::string::npos) << face.Missing;
}

TEST_F(UserFontEntries, ArialInstalledForTheUserComesBeforeItsStandIns)
{
    if (SystemHasArial())
        GTEST_SKIP() << "the system's own Arial comes first here";
    // The copy is Liberation Sans inside, so only the name of its registry value ties it to Arial.
    const std::filesystem::path arial = CopyOfSystemFace(L"arial-user.ttf");
    List(L"Arial (TrueType)", arial);
    const FaceFile face = FindFaceFile("Arial");
    EXPECT_EQ(PathOf(face.Path), arial) << face.Path;
}

TEST_F(UserFontEntries, OnlyTheRegularFacesEntryCountsAndAListedFileThatIsGoneIsPassedOver)
{
    if (SystemHasArial())
        GTEST_SKIP() << "the system's own Arial comes first here";
    List(L"Arial Bold (TrueType)", CopyOfSystemFace(L"arialbd-user.ttf"));
    List(L"Arial (TrueType)", folder_ / L"gone.ttf");
    const FaceFile face = FindFaceFile("Arial");
    ASSERT_FALSE(face.Path.empty()) << face.Missing;
    EXPECT_NE(Lower(PathOf(face.Path).filename().string()), "arialbd-user.ttf");
    EXPECT_TRUE(std::filesystem::is_regular_file(PathOf(face.Path))) << face.Path;
}
