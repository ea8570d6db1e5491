#pragma once
#include <string>
#include <vector>

// A fresh folder under the user's temporary folder for one test, removed
// with all it holds (read-only files included) when the test ends. Paths
// are UTF-8, as the program takes them; the helpers below reach the files
// with the wide calls and the \\?\ form themselves, so that what they find
// does not depend on the code under test.
class WindowsTestFolder {
public:
    WindowsTestFolder();
    ~WindowsTestFolder();
    WindowsTestFolder(const WindowsTestFolder&) = delete;
    WindowsTestFolder& operator=(const WindowsTestFolder&) = delete;

    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "\\" + name; }

    // The names in the folder, sorted (without "." and "..").
    std::vector<std::string> Names() const { return NamesIn(path); }
    static std::vector<std::string> NamesIn(const std::string& folder);

private:
    std::string path;
};

// The wide, \\?\ form of an absolute UTF-8 path.
std::wstring LongWidePath(const std::string& path);

bool WriteWholeFile(const std::string& path, const std::string& bytes);
// The file's bytes; "<unreadable>" when it cannot be read.
std::string ReadWholeFile(const std::string& path);
bool MakeFolder(const std::string& path);
bool SetReadOnly(const std::string& path, bool readOnly);
