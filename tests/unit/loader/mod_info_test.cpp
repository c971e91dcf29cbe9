/*
 * Builds identity records from chosen texts and checks every byte of their text fields and the
 * numbers derived from the version. A case row supplies the constructor's arguments and the
 * expected result, and a parameterized test runs once for each row. The records sit on zeroed
 * storage, and the two field helpers turn a stored field and its expected text into strings of the
 * same full length. A comparison therefore covers the cut, the terminator and the bytes after it
 * together.
 */
#include <orvalis/mod_info.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <ostream>
#include <string>

namespace {

// Like the library's record, each one is built on zero-filled storage, so bytes that the
// constructor must leave alone show as zero.
struct ZeroedModInfo {
    // Members are initialized in declaration order, whatever this list says: storage is zeroed
    // first and the record is then built in it. With info declared above storage, the zeroing
    // would run last and wipe the finished record.
    ZeroedModInfo(const char* identifier, const char* name, const char* version, const char* author)
        : info(new (storage) ModInfo(identifier, name, version, author)) {}

    // A plain byte array has no alignment of its own to suit a ModInfo, which placement new
    // requires.
    alignas(ModInfo) unsigned char storage[sizeof(ModInfo)] = {};
    const ModInfo* info;
};

// The whole field: the stored text, then only NUL bytes up to and including the last.
template <std::size_t FieldSize>
std::string WholeField(const char (&field)[FieldSize]) {
    // The length is passed explicitly because a string built from the pointer alone would end at
    // the first NUL and hide whatever follows it.
    return std::string(field, FieldSize);
}

// The array argument is there only to let the compiler deduce the field's size. The text must not
// be longer than the field, or the unsigned subtraction would wrap to a huge count.
template <std::size_t FieldSize>
std::string TextThenNuls(const char (&)[FieldSize], const std::string& text) {
    return text + std::string(FieldSize - text.size(), '\0');
}

struct VersionCase {
    const char* name;
    std::string version;
    std::string stored;
    std::uint16_t major, minor, revision, build;
};

void PrintTo(const VersionCase& c, std::ostream* out) {
    *out << c.name;
}

// Its cut at 23 splits the number 45: the stored copy reads 1.2.4.
const std::string kVersion30 = "1.2." + std::string(18, '0') + "45.6.7.8";

// Numbers are read from the left until something other than a digit and dot sequence appears, and
// at most four are kept. The last row has 30 characters; its 23-character copy ends in eighteen
// zeros and a 4, so the revision is 4 and not 45, and the build number is lost. The table reads
// kVersion30 while it is being initialized, so that string must stay defined above it.
const VersionCase kVersionCases[] = {
    {"TwoNumbers", "1.4", "1.4", 1, 4, 0, 0},
    {"ThreeNumbers", "1.2.3", "1.2.3", 1, 2, 3, 0},
    {"FiveNumbersKeepFour", "1.2.3.4.5", "1.2.3.4.5", 1, 2, 3, 4},
    {"OneNumber", "7", "7", 7, 0, 0, 0},
    {"NumberThenLetter", "2.x", "2.x", 2, 0, 0, 0},
    {"Empty", "", "", 0, 0, 0, 0},
    {"NoLeadingNumber", "v1.2", "v1.2", 0, 0, 0, 0},
    {"ExactlyTheLimitKeptWhole", "1.2.3.4-abcdefghijklmno", "1.2.3.4-abcdefghijklmno", 1, 2, 3, 4},
    {"CutTo23NumbersFromTheCopy", kVersion30, kVersion30.substr(0, 23), 1, 2, 4, 0},
};

class ModInfoVersionTest : public testing::TestWithParam<VersionCase> {};

TEST_P(ModInfoVersionTest, StoresTextAndDerivesNumbers) {
    const VersionCase& c = GetParam();

    const ZeroedModInfo record("a", "b", c.version.c_str(), "c");

    // Compares all bytes of the field, so stray characters behind the terminator fail as well.
    EXPECT_EQ(WholeField(record.info->szVersion), TextThenNuls(record.info->szVersion, c.stored));
    EXPECT_EQ(record.info->nMajor, c.major);
    EXPECT_EQ(record.info->nMinor, c.minor);
    EXPECT_EQ(record.info->nRevision, c.revision);
    EXPECT_EQ(record.info->nBuild, c.build);
}

INSTANTIATE_TEST_SUITE_P(Versions, ModInfoVersionTest, testing::ValuesIn(kVersionCases),
                         [](const testing::TestParamInfo<VersionCase>& info) {
                             return std::string(info.param.name);
                         });

struct TextCase {
    const char* name;
    std::string identifier, displayName, author;
    std::string storedIdentifier, storedName, storedAuthor;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

// Characters that tell their positions apart, so an off-by-one cut shows.
const std::string k60 = "Display name of sixty characters: 0123456789abcdefghijklmnop";
// Its first 47 characters end in "AB", so the expected identifier ends in "ab": the rows check the
// lowering and the cut together.
const std::string k60Identifier = "Org.Example.Display.Name.Of.Sixty.Characters.ABCDEFGHIJKLMNO";

// The second row surrounds the letter ranges with their ASCII neighbours @, [, ` and {, which a
// range test wrong by one would change. The bytes above 0x7F must also pass through untouched,
// whether they form UTF-8 or not.
const TextCase kTextCases[] = {
    {"ShortTextsAsGiven", "org.example.mod", "Name", "Author", "org.example.mod", "Name", "Author"},
    {"OnlyAsciiCapitalsOfTheIdentifierLowered", "Org.Example.\xC3\x89T\xE9Z@[`{AZ", "KARVO Orvalis",
     "The ORVALIS Team", "org.example.\xC3\x89t\xE9z@[`{az", "KARVO Orvalis", "The ORVALIS Team"},
    {"ExactlyTheLimitKeptWhole", k60Identifier.substr(0, 47), k60.substr(0, 47), k60.substr(0, 47),
     "org.example.display.name.of.sixty.characters.ab", k60.substr(0, 47), k60.substr(0, 47)},
    {"LongTextsCutTo47", k60Identifier, k60, k60, "org.example.display.name.of.sixty.characters.ab",
     k60.substr(0, 47), k60.substr(0, 47)},
    {"EmptyTexts", "", "", "", "", "", ""},
};

class ModInfoTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(ModInfoTextTest, StoresBoundedCopiesFollowedByNuls) {
    const TextCase& c = GetParam();

    // The version stays at 1.4 in every row, so only the other three texts vary.
    const ZeroedModInfo record(c.identifier.c_str(), c.displayName.c_str(), "1.4",
                               c.author.c_str());

    const ModInfo& info = *record.info;
    EXPECT_EQ(WholeField(info.szIdentifier), TextThenNuls(info.szIdentifier, c.storedIdentifier));
    EXPECT_EQ(WholeField(info.szName), TextThenNuls(info.szName, c.storedName));
    EXPECT_EQ(WholeField(info.szVersion), TextThenNuls(info.szVersion, "1.4"));
    EXPECT_EQ(WholeField(info.szAuthor), TextThenNuls(info.szAuthor, c.storedAuthor));
}

INSTANTIATE_TEST_SUITE_P(Texts, ModInfoTextTest, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
