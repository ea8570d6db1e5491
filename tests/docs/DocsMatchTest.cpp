// The texts that describe the program, checked against the program itself:
// an option or format added to one and not the other, or an example that no
// longer runs, fails here rather than reaching a user.
#include "tests/support/LinuxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path SourceDir = LUMISTRAND_SOURCE_DIR;

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << "cannot read " << path;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::string Join(const std::set<std::string>& items)
{
    std::string joined;
    for (const std::string& item : items)
        joined += (joined.empty() ? "" : " ") + item;
    return joined.empty() ? "(none)" : joined;
}

std::set<std::string> Difference(const std::set<std::string>& from, const std::set<std::string>& without)
{
    std::set<std::string> left;
    for (const std::string& item : from)
        if (!without.contains(item))
            left.insert(item);
    return left;
}

std::string HelpText()
{
    std::string help;
    const int status = RunCommand(ShellQuote(LUMISTRAND_CLI_PATH) + " --help", &help);
    EXPECT_EQ(status, 0) << help;
    return help;
}

// Every long option a text names, wherever it stands: in a synopsis, a list
// of options or a sentence.
std::set<std::string> LongOptions(const std::string& text)
{
    static const std::regex option("--[a-z][a-z0-9]*(-[a-z0-9]+)*");
    std::set<std::string> options;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), option); match != std::sregex_iterator(); ++match)
        options.insert(match->str());
    return options;
}

// The man page's source as it reads: comments dropped, the roff escapes
// that stand inside option names (\- for a hyphen, font changes, \& and \%)
// taken out.
std::string ManPageText(const std::filesystem::path& path)
{
    std::string text;
    for (const std::string& line : Lines(ReadText(path)))
        if (!line.starts_with(".\\\""))
            text += line + "\n";
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    return std::regex_replace(text, std::regex(R"(\\f(\(..|\[[^\]]*\]|.)|\\&|\\%)"), "");
}

TEST(DocsMatchTheProgram, TheManPageAndTheHelpNameTheSameLongOptions)
{
    const std::set<std::string> inHelp = LongOptions(HelpText());
    const std::set<std::string> inManPage = LongOptions(ManPageText(SourceDir / "resources/lumistrand-cli.1.in"));
    ASSERT_TRUE(inHelp.contains("--output") && inHelp.contains("--help")) << "help's options: " << Join(inHelp);

    EXPECT_TRUE(Difference(inHelp, inManPage).empty())
        << "in --help but not in resources/lumistrand-cli.1.in: " << Join(Difference(inHelp, inManPage));
    EXPECT_TRUE(Difference(inManPage, inHelp).empty())
        << "in resources/lumistrand-cli.1.in but not in --help: " << Join(Difference(inManPage, inHelp));
}

// The formats by the file name extensions the help lists, and by the names
// prose gives them. Formats the program does not write are named too, so
// that a description promising one is caught.
const std::map<std::string, std::string> FormatsByExtension = {
    {"png", "PNG"}, {"jpg", "JPEG"}, {"jpeg", "JPEG"}, {"tga", "Targa"},
    {"pdf", "PDF"}, {"svg", "SVG"},  {"eps", "EPS"},
};
const std::map<std::string, std::string> FormatsByName = {
    {"PNG", "PNG"}, {"JPEG", "JPEG"}, {"JPG", "JPEG"}, {"Targa", "Targa"}, {"TGA", "Targa"},
    {"PDF", "PDF"}, {"SVG", "SVG"},   {"EPS", "EPS"},  {"PostScript", "EPS"},
    {"GIF", "GIF"}, {"BMP", "BMP"},   {"TIFF", "TIFF"}, {"WebP", "WebP"}, {"AVIF", "AVIF"},
};

// The formats the help offers, by the extensions it lists (".png, .jpg
// ..."). An extension the table above lacks is reported.
std::set<std::string> FormatsInHelp(const std::string& help)
{
    static const std::regex extension(R"((^|[\s(,])\.([a-z][a-z0-9]*)\b)");
    std::set<std::string> formats;
    for (auto match = std::sregex_iterator(help.begin(), help.end(), extension); match != std::sregex_iterator();
         ++match) {
        const std::string name = (*match)[2].str();
        const auto known = FormatsByExtension.find(name);
        EXPECT_NE(known, FormatsByExtension.end())
            << "--help lists the extension ." << name << ", which this test does not know by name yet";
        if (known != FormatsByExtension.end())
            formats.insert(known->second);
    }
    return formats;
}

std::set<std::string> FormatsNamedIn(const std::string& text)
{
    static const std::regex word(R"(\b[A-Za-z]+\b)");
    std::set<std::string> formats;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), word); match != std::sregex_iterator(); ++match)
        if (const auto known = FormatsByName.find(match->str()); known != FormatsByName.end())
            formats.insert(known->second);
    return formats;
}

// The text between the first opening and the next closing marker.
std::string Between(const std::string& text, const std::string& opening, const std::string& closing)
{
    const std::size_t start = text.find(opening);
    EXPECT_NE(start, std::string::npos) << "no " << opening;
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find(closing, start + opening.size());
    EXPECT_NE(end, std::string::npos) << "no " << closing << " after " << opening;
    return text.substr(start + opening.size(), end == std::string::npos ? std::string::npos : end - start - opening.size());
}

TEST(DocsMatchTheProgram, ThePackageDescriptionAndTheMetainfoNameTheFormatsOfTheHelp)
{
    const std::set<std::string> inHelp = FormatsInHelp(HelpText());
    ASSERT_FALSE(inHelp.empty()) << "no file name extensions found in --help";

    struct Description {
        std::string Where;
        std::string Text;
    };
    const std::vector<Description> descriptions = {
        {"the package description in packaging/DebianPackage.cmake",
         Between(ReadText(SourceDir / "packaging/DebianPackage.cmake"), "CPACK_PACKAGE_DESCRIPTION\n", "\")")},
        {"the description in resources/lumistrand.metainfo.xml.in",
         Between(ReadText(SourceDir / "resources/lumistrand.metainfo.xml.in"), "<description>", "</description>")},
    };
    for (const Description& description : descriptions) {
        const std::set<std::string> named = FormatsNamedIn(description.Text);
        EXPECT_TRUE(Difference(inHelp, named).empty())
            << "in --help but not in " << description.Where << ": " << Join(Difference(inHelp, named));
        EXPECT_TRUE(Difference(named, inHelp).empty())
            << "in " << description.Where << " but not in --help: " << Join(Difference(named, inHelp));
    }
}

// The lines of README.md's shell blocks (fenced as ```sh: what a reader
// types, unlike a synopsis) that use the command line, in their order: the
// lumistrand-cli commands and the mkdir that makes a batch's folder.
std::vector<std::string> ReadmeCommandExamples()
{
    std::vector<std::string> examples;
    bool inBlock = false;
    bool inShellBlock = false;
    for (const std::string& line : Lines(ReadText(SourceDir / "README.md"))) {
        if (line.starts_with("```")) {
            inShellBlock = !inBlock && line == "```sh";
            inBlock = !inBlock;
        } else if (inShellBlock && (line.starts_with("lumistrand-cli ") || line.starts_with("mkdir "))) {
            examples.push_back(line);
        }
    }
    return examples;
}

TEST(DocsMatchTheProgram, TheReadmeCommandLineExamplesRunAsWritten)
{
    const std::vector<std::string> examples = ReadmeCommandExamples();
    // One file, a batch and --info: what the README promises a reader.
    for (const char* kind : {"--output ", "--batch ", "--info"}) {
        EXPECT_TRUE(std::any_of(examples.begin(), examples.end(),
                                [&](const std::string& line) { return line.find(kind) != std::string::npos; }))
            << "README.md has no lumistrand-cli example with " << kind;
    }

    // The examples run from the top of a clone, whose docs/examples/ holds
    // the files they read; the program is the one just built.
    TemporaryFolder folder;
    std::filesystem::create_directory(folder.Path() / "docs");
    std::filesystem::copy(SourceDir / "docs/examples", folder.Path() / "docs/examples",
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(folder.Path() / "bin");
    std::filesystem::create_symlink(LUMISTRAND_CLI_PATH, folder.Path() / "bin/lumistrand-cli");

    for (const std::string& example : examples) {
        std::string output;
        const int status = RunCommand("cd " + ShellQuote(folder.Path().string()) + " && PATH=" +
                                          ShellQuote((folder.Path() / "bin").string()) + ":\"$PATH\" sh -c " +
                                          ShellQuote(example) + " 2>&1",
                                      &output);
        EXPECT_EQ(status, 0) << example << "\n" << output;

        static const std::regex outputFile(R"(--output[ =]([^ -][^ ]*))");
        std::smatch match;
        if (std::regex_search(example, match, outputFile)) {
            const std::filesystem::path written = folder.Path() / match[1].str();
            EXPECT_TRUE(std::filesystem::is_regular_file(written) && std::filesystem::file_size(written) > 0)
                << example << ": no " << match[1].str();
        }
        static const std::regex outputFolder(R"(--output-dir[ =]([^ ]+))");
        if (std::regex_search(example, match, outputFolder)) {
            const std::filesystem::path folderWritten = folder.Path() / match[1].str();
            EXPECT_TRUE(std::filesystem::is_directory(folderWritten) && !std::filesystem::is_empty(folderWritten))
                << example << ": nothing in " << match[1].str();
        }
        if (example.find("--info") != std::string::npos) {
            EXPECT_NE(output.find("Scans"), std::string::npos) << example << "\n" << output;
        }
    }
}

// The README is the first page a newcomer reads: it stays an overview and
// keeps the two commands everything starts from.
TEST(DocsMatchTheProgram, TheReadmeStaysAnOverview)
{
    const std::string readme = ReadText(SourceDir / "README.md");
    EXPECT_LE(Lines(readme).size(), 220u) << "README.md: move the details into docs/";
    EXPECT_NE(readme.find("make run"), std::string::npos);
    EXPECT_NE(readme.find("make test"), std::string::npos);
}

// A link between the documents that leads nowhere after a file moves.
TEST(DocsMatchTheProgram, LinksBetweenTheDocumentsResolve)
{
    std::vector<std::filesystem::path> documents = {SourceDir / "README.md"};
    for (const auto& entry : std::filesystem::directory_iterator(SourceDir / "docs"))
        if (entry.path().extension() == ".md")
            documents.push_back(entry.path());

    static const std::regex link(R"(\]\(([^)#\s]+)(#[^)]*)?\))");
    int localLinks = 0;
    for (const std::filesystem::path& document : documents) {
        const std::string text = ReadText(document);
        for (auto match = std::sregex_iterator(text.begin(), text.end(), link); match != std::sregex_iterator();
             ++match) {
            const std::string target = (*match)[1].str();
            if (target.find("://") != std::string::npos || target.starts_with("mailto:"))
                continue;
            ++localLinks;
            EXPECT_TRUE(std::filesystem::exists(document.parent_path() / target))
                << document.filename().string() << " links to " << target << ", which is not there";
        }
    }
    EXPECT_GT(localLinks, 0) << "README.md links to no document of its own";
}

}  // namespace
