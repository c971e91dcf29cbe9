// The player's archive as scripts/release.sh made and unpacked it: one folder named for the
// release and the platform, holding exactly the files a player needs (the report plug-in an
// optional one, the presets ready settings files), each as it must be, and a text for the
// player that points to nothing outside the archive.
// Run by the release script (ORVALIS_RELEASE_ARCHIVE, ORVALIS_RELEASE_UNPACKED); the same
// script checks the libraries' exports, NEEDED lists and pages with the boundary test programs.
#include "default_settings.h"
#include "elf_file.h"

#include <elf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The archive's name is checked against this text, while the changelog test looks for its own
// literal "## 1.4.0", so a new release has to change both.
constexpr const char* kRelease = "Orvalis-1.4.0";
// The two platform names serve twice: as the last part of the archive's name, and as the answer
// CheckLibrary derives from a library's NEEDED list.
constexpr const char* kGlibcPlatform = "aarch64-linux-gnu";
constexpr const char* kAndroidPlatform = "arm64-v8a";
// Both the list of packed files and the comparison with the repository go through these names, so
// a new preset folder is covered by adding it here.
constexpr const char* kPresets[] = {"default", "subtle", "far-sight", "colour-vision-safe"};

// An unset variable and an empty one both give "", which lets SetUp test for either with empty().
std::string Given(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : "";
}

// A file that cannot be opened also reads as "", so callers check for empty text before they
// compare or search. Binary mode keeps the bytes as they are.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class ReleaseArchive : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on both paths
    // being given.
    void SetUp() override {
        archive_ = Given("ORVALIS_RELEASE_ARCHIVE");
        unpacked_ = Given("ORVALIS_RELEASE_UNPACKED");
        ASSERT_FALSE(archive_.empty() || unpacked_.empty())
            << "run by scripts/release.sh: ORVALIS_RELEASE_ARCHIVE and ORVALIS_RELEASE_UNPACKED";
        // stem() drops only the last extension, so the dots in the version stay:
        // "Orvalis-1.4.0-arm64-v8a.zip" gives the folder "Orvalis-1.4.0-arm64-v8a".
        folder_ = unpacked_ / archive_.stem();
    }

    // The platform the archive's name gives, "" when it is no release name.
    std::string NamedPlatform() const {
        const std::string name = archive_.filename().string();
        // The whole file name must match; a suffix, another version or another extension gives "".
        for (const char* platform : {kGlibcPlatform, kAndroidPlatform}) {
            if (name == std::string(kRelease) + "-" + platform + ".zip") return platform;
        }
        return "";
    }

    // The ASSERTs leave only this helper, so after one library fails the calling test still goes
    // on to the next.
    void CheckLibrary(const fs::path& path) const {
        std::string error;
        const std::unique_ptr<ElfFile> image = ElfFile::Open(path.string(), &error);
        ASSERT_NE(image, nullptr) << error;
        EXPECT_EQ(image->FileType(), ET_DYN);
        EXPECT_EQ(image->Machine(), EM_AARCH64);
        // Both lists are read before either is checked, and they share one error text for the
        // message below.
        const std::optional<std::vector<std::string>> sections = image->SectionNames(&error);
        const std::optional<std::vector<std::string>> neededLibraries =
            image->NeededLibraries(&error);
        ASSERT_TRUE(sections && neededLibraries) << error;
        std::vector<std::string> left;
        for (const std::string& section : *sections) {
            // Only the full symbol table and sections whose names begin with ".debug" count as
            // left over. The dynamic symbol table, .dynsym, may stay, since the loader needs it.
            if (section == ".symtab" || section.rfind(".debug", 0) == 0) left.push_back(section);
        }
        EXPECT_TRUE(left.empty()) << "not stripped: " << ::testing::PrintToString(left);
        // A glibc build must never carry the Android ABI's name, nor the reverse.
        std::set<std::string> needed(neededLibraries->begin(), neededLibraries->end());
        // The names are compared whole, so "libc.so.6" is never taken for "libc.so". The last text
        // equals no result of NamedPlatform, not even "", so a library without a known C library
        // fails.
        const std::string platform = needed.count("libc.so.6") != 0 ? kGlibcPlatform
                                     : needed.count("libc.so") != 0 ? kAndroidPlatform
                                                                    : "no known C library";
        EXPECT_EQ(NamedPlatform(), platform);
    }

    // Only the name of this path is used; the tests read the contents from the unpacked copy.
    fs::path archive_;
    fs::path unpacked_;
    // Derived in SetUp from the other two: the folder inside unpacked_ that bears the archive's
    // name without ".zip".
    fs::path folder_;
};

TEST_F(ReleaseArchive, IsNamedForTheReleaseAndPlatform) {
    EXPECT_NE(NamedPlatform(), "")
        << archive_.filename() << " is not " << kRelease << "-" << kGlibcPlatform << ".zip or "
        << kRelease << "-" << kAndroidPlatform << ".zip";
}

TEST_F(ReleaseArchive, HoldsOneFolderWithThePlayersFiles) {
    std::set<std::string> top;
    for (const fs::directory_entry& entry : fs::directory_iterator(unpacked_)) {
        top.insert(entry.path().filename().string());
    }
    // Comparing whole sets makes a stray file beside the folder fail just as a missing folder
    // does.
    EXPECT_EQ(top, std::set<std::string>{archive_.stem().string()});

    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_)) {
        EXPECT_TRUE(entry.is_regular_file() || entry.is_directory()) << entry.path();
        if (!entry.is_directory()) {
            // Paths are kept relative to the folder, such as "presets/subtle/Orvalis.ini", to
            // match the expected names. Folders are not listed themselves; they show through the
            // files in them.
            files.insert(fs::relative(entry.path(), folder_).string());
        }
    }
    // The list is exact: adding a file to the archive, or taking one out, needs a change here.
    std::set<std::string> expected = {
        "libOrvalis64.so", "libOrvalisReport64.so", "README-players.txt", "Orvalis.ini.default",
        "LICENSE",         "THIRD_PARTY.md",        "CHANGELOG.md"};
    for (const char* preset : kPresets) {
        expected.insert(std::string("presets/") + preset + "/Orvalis.ini");
    }
    EXPECT_EQ(files, expected);
}

TEST_F(ReleaseArchive, LibrariesAreStrippedAArch64SharedObjectsOfTheNamedCLibrary) {
    for (const char* library : {"libOrvalis64.so", "libOrvalisReport64.so"}) {
        SCOPED_TRACE(library);
        CheckLibrary(folder_ / library);
    }
}

// The file's (section, key, text) triples in their order; other lines are kept as found.
struct IniFile {
    // Each entry is one string, "section/key=text", so that whole settings can be compared as set
    // members.
    std::vector<std::string> keys;
    std::vector<std::string> otherLines;
};

// The latest header names the section for the keys after it. Under "[Colors]", the line "Shotgun =
// 45 155 90 255" becomes "Colors/Shotgun=45 155 90 255". Empty lines are dropped, and a key before
// the first header gets an empty section.
IniFile ReadIni(const std::string& text) {
    IniFile ini;
    std::istringstream lines(text);
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        // The first " = " splits the line, so a later one stays in the text. A line without the
        // spaces, such as "key=1", goes to otherLines.
        const std::size_t equals = line.find(" = ");
        if (equals == std::string::npos) {
            ini.otherLines.push_back(line);
            continue;
        }
        ini.keys.push_back(section + "/" + line.substr(0, equals) + "=" + line.substr(equals + 3));
    }
    return ini;
}

TEST_F(ReleaseArchive, DefaultIniHoldsEverySettingWithItsDefault) {
    const IniFile ini = ReadIni(ReadFile(folder_ / "Orvalis.ini.default"));
    // A multiset, since a key written twice in the file must not pass as one; the order of the
    // keys does not matter.
    std::multiset<std::string> expected;
    for (const DefaultSetting& setting : kDefaultSettings) {
        expected.insert(std::string(setting.section) + "/" + setting.key + "=" + setting.text);
    }
    EXPECT_EQ(std::multiset<std::string>(ini.keys.begin(), ini.keys.end()), expected);
    // The fixed number catches a setting lost from the file and from the table at once, which the
    // comparison above would let through.
    EXPECT_EQ(ini.keys.size(), 32u);
    // The message is built only on failure, when there is at least one line, so front() is not
    // called on an empty vector.
    EXPECT_TRUE(ini.otherLines.empty()) << ini.otherLines.front();
}

TEST_F(ReleaseArchive, PlayersReadmeHoldsThePlayersSectionsAndTheDefaultsTable) {
    const std::string text = ReadFile(folder_ / "README-players.txt");
    ASSERT_FALSE(text.empty());
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(text.rfind("# Orvalis\n", 0), 0u) << "it begins with the README's opening";
    // The leading line break ties each heading to the start of a line and to its exact level:
    // "\n### Settings" does not match "#### Settings".
    for (const char* heading :
         {"\n### Install", "\n### Settings", "\n#### Presets", "\n### Feedback on the phone",
          "\n### Reset, update and uninstall"}) {
        EXPECT_NE(text.find(heading), std::string::npos) << heading;
    }
    for (const char* other : {"\n## For modders", "\n## Build and test", "\n## Android build"}) {
        EXPECT_EQ(text.find(other), std::string::npos) << other << " is no player's section";
    }
    // "](" joins the text and the target of a Markdown link, so finding none means no inline link
    // is left.
    EXPECT_EQ(text.find("]("), std::string::npos) << "a link into the repository is left";
    for (const DefaultSetting& setting : kDefaultSettings) {
        const std::string row =
            std::string("| ") + setting.section + " | " + setting.key + " | " + setting.text + " |";
        EXPECT_NE(text.find(row), std::string::npos) << "no row " << row;
    }
}

// The files the plug-ins make on the phone, which the text may name though the archive does
// not hold them.
const std::set<std::string> kPhoneFiles = {"Orvalis.ini", "OrvalisReport.ini"};
// The one thing outside the archive the text may name: the desktop check, with where to
// get it.
constexpr const char* kDesktopCheck = "./scripts/sim.sh --check";
// Matched at the end of a word by LooksLikeAFile; a name with another ending and no slash is not
// checked.
constexpr const char* kFileEndings[] = {".so", ".ini", ".default", ".md",    ".txt", ".zip",
                                        ".sh", ".png", ".json",    ".cmake", ".h"};

// The cast matters for bytes above 127, as in UTF-8 text: where char is signed they are negative,
// which std::isspace does not accept.
bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Every run of white space as one space.
std::string Collapsed(const std::string& text) {
    std::string collapsed;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!IsSpace(text[at])) {
            collapsed += text[at];
        } else if (at == 0 || !IsSpace(text[at - 1])) {
            // Only the first character of a run adds a space, so "see\n  above" becomes "see
            // above" and a phrase broken over lines can be found.
            collapsed += ' ';
        }
    }
    return collapsed;
}

// Narrower than IsNameCharacter: "-", "." and "/" end a word here, so "above" in "see-above" still
// counts as a place.
bool IsWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsNameCharacter(char c) {
    return IsWordCharacter(c) || c == '.' || c == '/' || c == '-';
}

// The longest runs of letters, digits and "_./-": what a file or folder name is made of.
std::vector<std::string> NameLikeWords(const std::string& text) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        if (!IsNameCharacter(text[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        // The character at start has already passed the test, so at moves on by at least one and
        // the outer loop ends.
        while (at < text.size() && IsNameCharacter(text[at])) {
            ++at;
        }
        words.push_back(text.substr(start, at - start));
    }
    return words;
}

// What stands between "(see " and the next ")".
std::vector<std::string> SeeReferences(const std::string& text) {
    std::vector<std::string> references;
    // With "(see Presets)" at 0, the name starts at 5 and ")" stands at 12, so 12 - 0 - 5 = 7
    // characters are taken. Without a closing bracket the search stops.
    constexpr std::string_view kOpen = "(see ";
    for (std::size_t at = text.find(kOpen); at != std::string::npos;) {
        const std::size_t close = text.find(')', at + kOpen.size());
        if (close == std::string::npos) {
            break;
        }
        references.push_back(text.substr(at + kOpen.size(), close - at - kOpen.size()));
        at = text.find(kOpen, close + 1);
    }
    return references;
}

// Where "above" or "below" stands as a word, not followed by " " and a digit (as in "below
// 1.5", a number, not a place).
std::vector<std::size_t> PlaceWords(const std::string& text) {
    std::vector<std::size_t> places;
    for (const std::string_view word : {std::string_view("above"), std::string_view("below")}) {
        for (std::size_t at = text.find(word); at != std::string::npos;
             at = text.find(word, at + 1)) {
            const std::size_t end = at + word.size();
            const bool starts = at == 0 || !IsWordCharacter(text[at - 1]);
            const bool ends = end == text.size() || !IsWordCharacter(text[end]);
            // In "below 1.5" the word ends at 5, a space stands there and a digit at 6, so it is
            // skipped; "below." is kept.
            const bool number = end + 1 < text.size() && text[end] == ' ' &&
                                std::isdigit(static_cast<unsigned char>(text[end + 1])) != 0;
            if (starts && ends && !number) {
                places.push_back(at);
            }
        }
    }
    // All finds of "above" come before those of "below", so sorting restores the order of the
    // text.
    std::sort(places.begin(), places.end());
    return places;
}

// Any slash is enough, which takes in folders such as "presets/". Otherwise the word must be
// longer than the ending, so a bare ".ini" is not taken for a file.
bool LooksLikeAFile(const std::string& word) {
    if (word.find('/') != std::string::npos) return true;
    for (const char* ending : kFileEndings) {
        const std::string end = ending;
        if (word.size() > end.size() &&
            word.compare(word.size() - end.size(), end.size(), end) == 0)
            return true;
    }
    return false;
}

std::set<std::string> Headings(const std::string& text) {
    std::set<std::string> headings;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of('#');
        // At least one "#" and then a space are needed: "### Install" has start 3 and gives
        // "Install". A line without "#" gives 0; an empty line or one of "#" alone gives npos.
        if (start != 0 && start != std::string::npos && line[start] == ' ') {
            headings.insert(line.substr(start + 1));
        }
    }
    return headings;
}

TEST_F(ReleaseArchive, PlayersReadmePointsToNothingOutsideTheArchive) {
    std::string text = ReadFile(folder_ / "README-players.txt");
    ASSERT_FALSE(text.empty());
    // The name may be broken over two lines, so it is counted in the collapsed text; the raw text
    // keeps its line breaks for Headings.
    const std::string collapsed = Collapsed(text);
    const std::size_t check = collapsed.find(kDesktopCheck);
    ASSERT_NE(check, std::string::npos) << "the desktop check is not named";
    EXPECT_EQ(collapsed.find(kDesktopCheck, check + 1), std::string::npos)
        << "the desktop check is named more than once";
    const std::size_t command = text.find(std::string("`") + kDesktopCheck);
    ASSERT_NE(command, std::string::npos) << "the desktop check is not a command of its own";
    // The command is cut out with both its backquotes before the words are checked; otherwise its
    // script path would be reported as a file the archive lacks.
    text.erase(command, text.find('`', command + 1) + 1 - command);

    // Files and folders.
    for (const std::string& word : NameLikeWords(text)) {
        // Trailing dots and slashes are dropped for the lookup, so "presets/" is sought as
        // "presets". A word made of nothing else, such as "...", ends up empty and is skipped.
        std::string name = word;
        while (!name.empty() && (name.back() == '.' || name.back() == '/')) name.pop_back();
        if (!LooksLikeAFile(word) || name.empty()) continue;
        EXPECT_TRUE(fs::exists(folder_ / name) || kPhoneFiles.count(name) != 0)
            << "README-players.txt names " << word << ", which the archive does not hold";
    }
    // Sections.
    const std::set<std::string> headings = Headings(text);
    for (const std::string& reference : SeeReferences(collapsed)) {
        // The whole text in the brackets must equal a heading, whatever its level.
        EXPECT_EQ(headings.count(reference), 1u)
            << "README-players.txt points to a section it lacks: (see " << reference << ")";
    }
    // A place in a longer text ("see above") that this part of it may not hold.
    for (const std::size_t at : PlaceWords(collapsed)) {
        // Both place words have five letters, hence the 5. The excerpt starts up to 60 characters
        // earlier and is at most 80 long.
        ADD_FAILURE() << "README-players.txt points " << collapsed.substr(at, 5) << ": "
                      << collapsed.substr(at < 60 ? 0 : at - 60, 80);
    }
}

TEST_F(ReleaseArchive, PresetsAreTheRepositorysOwn) {
    for (const char* preset : kPresets) {
        const std::string file = std::string("presets/") + preset + "/Orvalis.ini";
        const std::string text = ReadFile(folder_ / file);
        // Two files that could not be read would compare equal as empty texts, so emptiness is
        // checked first.
        EXPECT_FALSE(text.empty()) << file;
        EXPECT_EQ(text, ReadFile(fs::path(ORVALIS_SOURCE_DIR) / file)) << file;
    }
}

TEST_F(ReleaseArchive, NoticesAndChangelogAreTheProjectsOwn) {
    const std::pair<const char*, const char*> notices[] = {
        {"LICENSE", ORVALIS_SOURCE_DIR "/LICENSE"},
        {"THIRD_PARTY.md", ORVALIS_SOURCE_DIR "/THIRD_PARTY.md"},
        {"CHANGELOG.md", ORVALIS_SOURCE_DIR "/CHANGELOG.md"},
    };
    for (const auto& [packed, source] : notices) {
        const std::string text = ReadFile(folder_ / packed);
        EXPECT_FALSE(text.empty()) << packed;
        EXPECT_EQ(text, ReadFile(source)) << packed;
    }
    EXPECT_NE(ReadFile(folder_ / "CHANGELOG.md").find("\n## 1.4.0"), std::string::npos)
        << "the changelog names this release";
}

}  // namespace
