// orvalis-sim --check over crafted files: the verdict and the value the plug-in uses for
// each setting, the keys Orvalis does not read with their suggestions, the exit statuses,
// the JSON form, and the player's file left byte for byte as it was.
#include "sim_fixture.h"

#include "sim_test_paths.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>

namespace {

// One mistake of each kind, a line number in each comment's place.
constexpr const char* kPlayerFileWithMistakes =
    "; my settings\n"                     // 1
    "[Colors]\n"                          // 2
    "Default = 128 128 128 255\n"         // 3
    "Shotgun = 255,0,0\n"                 // 4
    "Sniper = #FF0000\n"                  // 5
    "Assault = 1.0 0.5 2.0\n"             // 6
    "Shotgn = 0 0 255\n"                  // 7
    "melee = 1 2 3\n"                     // 8
    "[Settings]\n"                        // 9
    "DoCollectiblesGlowing = true\n"      // 10
    "DoMoneyGlowng = 1\n"                 // 11
    "Heavy = 1 2 3\n"                     // 12
    "this line is no key\n"               // 13
    "[CoronaSettings]\n"                  // 14
    "PickupOuterCoronaIntensity = 300\n"  // 15
    "MoneyCoronaType = 300\n"             // 16
    "CoronaScale = 0,5\n"                 // 17
    "PickupInnerCoronaIntensity = 50\n"   // 18
    "PickupInnerCoronaIntensity = 60\n";  // 19

struct Row {
    const char* key;
    const char* verdict;
    const char* valueUsed;
    int line;  // 0: absent
};

const Row kRows[] = {
    {"Default", "ok", "128 128 128 255", 3},
    {"Shotgun", "not in an accepted form", "255 0 0 0", 4},
    {"Sniper", "not in an accepted form", "0 0 0 0", 5},
    {"Assault", "out of range", "1 0 0 0", 6},
    {"DoCollectiblesGlowing", "not in an accepted form", "0 (off)", 10},
    {"PickupOuterCoronaIntensity", "out of range", "44", 15},
    {"MoneyCoronaType", "out of range", "300; the game gets 44", 16},
    {"CoronaScale", "not in an accepted form", "0.2", 17},
    {"PickupInnerCoronaIntensity", "ok", "60", 19},
    {"EmitLight", "absent", "1 (on)", 0},
    {"PickupCenteredCoronaIntensity", "absent", "160", 0},
    {"OtherCoronaType", "absent", "9; the game gets 9", 0},
    {"Heavy", "absent", "164 40 178 255", 0},
};

class CheckTest : public SimTest {
protected:
    // Gives back the path, which the tests pass to --config and later read again to compare bytes.
    // The path is the same on every call within a test, so the loops below replace the previous
    // case's file.
    std::string WritePlayerFile(const std::string& text) const {
        const std::string path = InFolder("Orvalis.ini");
        WriteFile(path, text);
        return path;
    }
};

// Searches the report's settings by exact key. The pointer leads into the caller's report, so that
// object must outlive it and a temporary must not be passed. A key without a row gives nullptr,
// which callers assert on before they read the row.
const nlohmann::json* RowOf(const nlohmann::json& report, const std::string& key) {
    for (const nlohmann::json& row : report.at("settings")) {
        if (row.at("key") == key) {
            return &row;
        }
    }
    // A missing "settings" array does not end here: at() throws, which fails the test with its own
    // message.
    return nullptr;
}

TEST_F(CheckTest, JsonGivesEachSettingItsVerdictAndThePluginsValue) {
    const std::string file = WritePlayerFile(kPlayerFileWithMistakes);
    const SimResult result = Run({"--check", "--json", "--config", file});
    // Asserted before the parse, so that a run that could not check shows its stderr instead of a
    // JSON parse error.
    ASSERT_EQ(result.exitStatus, kFound) << result.err;
    const nlohmann::json report = nlohmann::json::parse(result.out);
    // Fixes the number of settings Orvalis reads. Adding or removing one changes this count, the
    // index 31 below and the counts of 31 and 32 in config_file_test.cpp.
    ASSERT_EQ(report.at("settings").size(), 32u);
    for (const Row& expected : kRows) {
        SCOPED_TRACE(expected.key);
        const nlohmann::json* row = RowOf(report, expected.key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->at("verdict"), expected.verdict);
        EXPECT_EQ(row->at("valueUsed"), expected.valueUsed);
        EXPECT_EQ(row->contains("mismatch"), false) << row->dump();
        // An absent key still has a "line" member, set to null. A missing member would make at()
        // throw.
        if (expected.line == 0) {
            EXPECT_TRUE(row->at("line").is_null());
        } else {
            EXPECT_EQ(row->at("line"), expected.line);
        }
    }
    // The file's order, then the absent ones in the order Orvalis reads them.
    EXPECT_EQ(report.at("settings")[0].at("key"), "Default");
    // Index 31 is the last of the 32 rows. An absent key here and a present one at index 0 show
    // that the absent rows follow those found in the file.
    EXPECT_EQ(report.at("settings")[31].at("key"), "OtherCoronaType");
    // The seven are the rows of kRows with "not in an accepted form" or "out of range": Shotgun,
    // Sniper, Assault, DoCollectiblesGlowing, PickupOuterCoronaIntensity, MoneyCoronaType and
    // CoronaScale. Absent settings do not count, nor do unknown keys.
    EXPECT_EQ(report.at("settingsWithProblems"), 7);
    // The copy was completed with the absent keys; the player's own file was not.
    EXPECT_EQ(report.at("fileRewritten"), true);
    EXPECT_EQ(ReadFile(file), kPlayerFileWithMistakes);
}

TEST_F(CheckTest, JsonNamesEveryKeyOrvalisDoesNotReadWithASuggestion) {
    const std::string file = WritePlayerFile(kPlayerFileWithMistakes);
    const nlohmann::json report =
        nlohmann::json::parse(Run({"--check", "--json", "--config", file}).out);
    struct Unknown {
        int line;
        const char* key;
        const char* kind;
        const char* suggestedSection;
        const char* suggestedKey;
    };
    // In the order of the file's lines, since the loop below pairs entries by index. The four
    // cover a slip in a key of [Colors], a difference of case, a slip in a key of [Settings], and
    // a correct key in the wrong section, where the suggestion changes the section and keeps the
    // key.
    const Unknown expected[] = {
        {7, "Shotgn", "not a key of Orvalis", "Colors", "Shotgun"},
        {8, "melee", "upper and lower case differ from Orvalis's", "Colors", "Melee"},
        {11, "DoMoneyGlowng", "not a key of Orvalis", "Settings", "DoMoneyGlowing"},
        {12, "Heavy", "a key of Orvalis in another section", "Colors", "Heavy"},
    };
    const nlohmann::json& unknown = report.at("unknownKeys");
    // Must be an assertion that stops the test: the loop indexes a const JSON array, and reading
    // past its end is undefined.
    ASSERT_EQ(unknown.size(), std::size(expected)) << unknown.dump(1);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(unknown[i].at("line"), expected[i].line);
        EXPECT_EQ(unknown[i].at("key"), expected[i].key);
        EXPECT_EQ(unknown[i].at("kind"), expected[i].kind);
        EXPECT_EQ(unknown[i].at("suggestedSection"), expected[i].suggestedSection);
        EXPECT_EQ(unknown[i].at("suggestedKey"), expected[i].suggestedKey);
    }
    ASSERT_EQ(report.at("repeatedKeys").size(), 1u);
    EXPECT_EQ(report.at("repeatedKeys")[0].at("lines"), nlohmann::json({18, 19}));
    EXPECT_EQ(report.at("repeatedKeys")[0].at("winningLine"), 19);
    ASSERT_EQ(report.at("strayLines").size(), 1u);
    EXPECT_EQ(report.at("strayLines")[0].at("line"), 13);
    EXPECT_EQ(report.at("exitStatus"), kFound);
}

TEST_F(CheckTest, TextReportShowsTheRowsTheAdviceAndTheFindings) {
    const std::string file = WritePlayerFile(kPlayerFileWithMistakes);
    const SimResult result = Run({"--check", "--config", file});
    EXPECT_EQ(result.exitStatus, kFound);
    // Spacing is part of what is tested: the first and third parts span several padded columns, so
    // a changed column width fails here. The advice lines show the repaired value, 255 0 0 for
    // 255,0,0 and 0.5 for 0,5.
    for (const char* part : {
             "Colors          Shotgun                        255,0,0            255 0 0 0",
             "      write 255 0 0\n",
             "MoneyCoronaType                300                300; the game gets 44",
             "      write 0.5\n",
             "line 7: [Colors] Shotgn: not a key of Orvalis; did you mean Shotgun in [Colors]?",
             "line 13: this line is no key",
             "line 19 wins",
             "7 settings have a problem",
         }) {
        EXPECT_NE(result.out.find(part), std::string::npos) << part << "\n" << result.out;
    }
    EXPECT_EQ(ReadFile(file), kPlayerFileWithMistakes);
}

// The text column holds 18 characters: a longer text is cut to 15 and "...", an absent
// key's row shows no line, the word absent and its default.
TEST_F(CheckTest, TextRowsCutALongTextAndShowAnAbsentKey) {
    // The two texts sit on either side of the limit. The first has 19 characters and is cut to
    // "0.25 0.50 0.75 " (15, with its last space) and three dots; the second has exactly 18 and
    // stays whole. Both give the same colour, as fractions are scaled by 255 and cut down: 0.25
    // gives 63.75, so 63, and 0.50 gives 127.5, so 127.
    const std::string file =
        WritePlayerFile("[Colors]\nShotgun = 0.25 0.50 0.75 1.00\nSniper = 0.25 0.50 0.75 1.0\n");
    const SimResult result = Run({"--check", "--config", file});
    // The file sets two of the 32 settings and the run is still clean: an absent key is shown in
    // the table but is no finding.
    EXPECT_EQ(result.exitStatus, kClean) << result.out;
    // The newline at both ends of each row makes the match cover a whole line, so extra text
    // before or after it fails the test.
    for (const char* row : {
             "\n2     Colors          Shotgun                        0.25 0.50 0.75 ... "
             "63 127 191 255       ok\n",
             "\n3     Colors          Sniper                         0.25 0.50 0.75 1.0 "
             "63 127 191 255       ok\n",
             "\n-     Colors          Default                        absent             "
             "128 128 128 255      absent: added with its default\n",
         }) {
        EXPECT_NE(result.out.find(row), std::string::npos) << row << "\n" << result.out;
    }
}

TEST_F(CheckTest, TheFileAFirstRunWritesIsClean) {
    // A plain run without --check, which creates the file with its defaults. It has to come first,
    // since the check below reads what this run wrote.
    ASSERT_EQ(Run({"--no-png"}).exitStatus, 0);
    const std::string written = ReadFile(InFolder(kConfigFile));
    // Also covers --config-dir, which takes the folder and finds Orvalis.ini in it, where the
    // other cases name the file itself with --config.
    const SimResult result = Run({"--check", "--config-dir", InFolder("zarn-config")});
    EXPECT_EQ(result.exitStatus, kClean) << result.out;
    EXPECT_NE(result.out.find("0 settings have a problem, 0 other findings"), std::string::npos);
    EXPECT_EQ(ReadFile(InFolder(kConfigFile)), written);
}

// A file the loader ignores whole gets one headline with the reason and the remedy, and
// exit 1; the loader's words about the check's own copy never reach the player.
TEST_F(CheckTest, AFileTheLoaderRefusesGetsOneHeadline) {
    struct Case {
        const char* name;
        // A std::string and not a char pointer, because two of the cases hold NUL bytes, at which
        // a C string would end.
        std::string text;
        const char* reason;
        const char* remedy;
    };
    // The explicit lengths keep the bytes after a NUL: 6 is the two-byte mark and two UTF-16
    // units, and 28 is the 9 bytes of the header line, 17 of the setting, the NUL and the newline.
    // The last text is 9 + 1 + 1048576 + 1 = 1048587 bytes, over the limit of 1048576.
    const Case cases[] = {
        {"UTF-16", std::string("\xFF\xFE[\0C\0", 6), "it is UTF-16 (little-endian)",
         "save it as UTF-8"},
        {"a NUL byte", std::string("[Colors]\nShotgun = 0 0 255\0\n", 28),
         "line 2 holds a NUL byte", "delete the NUL byte on line 2"},
        {"Latin-1", "[Colors]\nShotgun = 0 0 \xE9\n", "line 2 holds bytes that are not UTF-8",
         "save it as UTF-8"},
        {"an unclosed header", "[Colors\nShotgun = 0 0 255\n",
         "line 1 opens a section without its closing bracket",
         "close the section header on line 1 with ]"},
        {"over 1 MiB", "[Colors]\n;" + std::string(1048576, 'x') + "\n",
         "it holds more than 1048576 bytes", "start again from a file of the usual size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = WritePlayerFile(c.text);
        const SimResult result = Run({"--check", "--config", file});
        EXPECT_EQ(result.exitStatus, kFound);
        // The leading newline requires the headline to start a line of its own.
        const std::size_t headline =
            result.out.find(std::string("\nthe whole file is ignored: ") + c.reason);
        ASSERT_NE(headline, std::string::npos) << result.out;
        // Searching from the headline on ties the remedy to it; the same words earlier in the
        // report would not count. The assertion above must hold first, since substr throws when
        // given npos.
        const std::string rest = result.out.substr(headline);
        EXPECT_NE(rest.find(". Orvalis runs on its defaults: no setting of the file is used, and "
                            "the loader leaves the file as it is. To fix it: " +
                            std::string(c.remedy)),
                  std::string::npos)
            << rest;
        EXPECT_EQ(result.err.find("orvalis-check-"), std::string::npos) << result.err;
        EXPECT_EQ(ReadFile(file), c.text);
        const nlohmann::json report =
            nlohmann::json::parse(Run({"--check", "--json", "--config", file}).out);
        EXPECT_EQ(report.at("exitStatus"), kFound);
        // rfind with position 0 tests for a prefix: the JSON reason may go on after the expected
        // words, but must begin with them.
        EXPECT_EQ(report.at("ignored").at("reason").get<std::string>().rfind(c.reason, 0), 0u);
    }
}

// Refused for its encoding alone, the file is decoded: its other mistakes show at once.
TEST_F(CheckTest, AUtf16FileShowsItsOtherMistakesInTheSameRound) {
    // Plain ASCII throughout, so following each character with a zero byte, as the loop below
    // does, makes correct little-endian UTF-16.
    const std::string text = "[Colours]\nShotgun = 0 0 255\n[Settings]\nEmitLight = yes\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    const std::string file = WritePlayerFile(utf16);
    const nlohmann::json report =
        nlohmann::json::parse(Run({"--check", "--json", "--config", file}).out);
    EXPECT_EQ(report.at("ignored").at("decodedFrom"), "UTF-16 (little-endian)");
    EXPECT_EQ(report.at("ignored").at("remedy").get<std::string>().rfind("save it as UTF-8", 0),
              0u);
    // [Settings] is spelt correctly, so EmitLight is judged from the decoded text: "yes" is
    // refused and the advice is 1. The slip in [Colours] is reported separately, as a section.
    const nlohmann::json* emitLight = RowOf(report, "EmitLight");
    ASSERT_NE(emitLight, nullptr);
    EXPECT_EQ(emitLight->at("verdict"), "not in an accepted form");
    EXPECT_EQ(emitLight->at("advice"), "write 1");
    ASSERT_EQ(report.at("misspeltSections").size(), 1u);
    EXPECT_EQ(report.at("misspeltSections")[0].at("suggestedSection"), "Colors");
    EXPECT_EQ(report.at("exitStatus"), kFound);
    EXPECT_EQ(ReadFile(file), utf16);
}

// A slip in a section's name is one finding naming the rename, not one per key in it.
TEST_F(CheckTest, AMisspeltSectionIsOneFinding) {
    struct Case {
        const char* header;
        const char* meant;
    };
    // The four slips are of different kinds: an extra letter, case alone, a missing letter and a
    // space inside the name.
    const Case cases[] = {{"Colours", "Colors"},
                          {"colors", "Colors"},
                          {"Setting", "Settings"},
                          {"Corona Settings", "CoronaSettings"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string keys =
            std::string(c.meant) == "Colors"
                ? "Shotgun = 0 0 255\nMelee = 1 2 3\nHeavy = 4 5 6\nGift = 7 8 9\n"
            : std::string(c.meant) == "Settings"
                ? "EmitLight = 0\nDoBBoxCorona = 0\nDoMoneyGlowing = 0\n"
                  "DisableInCutscene = 0\n"
                : "CoronaScale = 1.2\nMoneyCoronaType = 3\n"
                  "OtherCoronaType = 4\nCenteredCoronaType = 5\n";
        const std::string file =
            WritePlayerFile("[" + std::string(c.header) + "]\n" + keys + "Nonsense = 1\n");
        const SimResult result = Run({"--check", "--config", file});
        EXPECT_EQ(result.exitStatus, kFound);
        const std::string row = "line 1: [" + std::string(c.header) + "] holds 4 keys of [" +
                                c.meant + "], which Orvalis does not read here: rename [" +
                                c.header + "] to [" + c.meant + "]";
        EXPECT_NE(result.out.find(row), std::string::npos) << result.out;
        // Only the key the rename would not mend has a row of its own.
        const std::size_t unknown = result.out.find("keys Orvalis does not read:\n");
        ASSERT_NE(unknown, std::string::npos) << result.out;
        const std::string rest = result.out.substr(unknown);
        std::size_t rows = 0;
        // Counts the rows after the heading by their indent and the word line. A row for any of
        // the four keys the rename mends would raise the count above 1.
        for (std::size_t at = rest.find("  line "); at != std::string::npos;
             at = rest.find("  line ", at + 1)) {
            ++rows;
        }
        EXPECT_EQ(rows, 1u) << rest;
        EXPECT_NE(rest.find("line 6: [" + std::string(c.header) + "] Nonsense"), std::string::npos)
            << rest;
    }
}

// Escape sequences in a player's text reach no terminal: the table shows them escaped.
TEST_F(CheckTest, EscapeSequencesInTheFileAreShownEscaped) {
    // Control sequences in three places the report may quote: a setting's value, a section's name
    // and a stray line. The first would clear the screen and set the window's title, ended by a
    // BEL.
    const std::string file = WritePlayerFile(
        "[Colors]\nShotgun = \x1b[2J\x1b]0;pwned\x07\n[\x1b[31mSettings]\nEmitLight = 1\n"
        "\x1b[1mstray\n");
    const SimResult result = Run({"--check", "--config", file});
    EXPECT_EQ(result.exitStatus, kFound);
    // Looks at the whole of stdout, so a raw ESC fails the test wherever the report prints it. The
    // two searches further down show that the text was escaped and not just dropped.
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find('\x07'), std::string::npos) << result.out;
    // Hexadecimal digits are in upper case. Escaped, the value takes 23 characters, more than the
    // 18 of the text column, and must still appear in full.
    EXPECT_NE(result.out.find("\\x1B[2J\\x1B]0;pwned\\x07"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("line 5: \\x1B[1mstray"), std::string::npos) << result.out;
}

TEST_F(CheckTest, ExitsWithTwoWhenTheCheckCannotRun) {
    const std::string file = WritePlayerFile(kPlayerFileWithMistakes);
    ASSERT_EQ(mkfifo(InFolder("fifo.ini").c_str(), 0644), 0);
    ASSERT_EQ(mkdir(InFolder("folder.ini").c_str(), 0755), 0);
    // Paths that are missing, a folder, a FIFO or an endless device; a folder without the file; a
    // plug-in the check cannot use; and two wrong uses of the options, --config together with
    // --config-dir and --json without --check.
    const std::vector<std::vector<std::string>> cannotRun = {
        {"--check", "--config", InFolder("missing.ini")},
        {"--check", "--config", InFolder("folder.ini")},
        {"--check", "--config", InFolder("fifo.ini")},
        {"--check", "--config", "/dev/zero"},
        {"--check", "--config-dir", "/dev"},  // its Orvalis.ini is missing
        {"--check", "--config", file, "--plugin", sim_test::kPluginForOtherGame},
        {"--check", "--config", file, "--config-dir", folder_.Path()},
        {"--json"},
    };
    // A FIFO or a device never holds the check up: a hang is killed, and fails the case.
    SimLimits limits;
    // Opening a FIFO that has no writer blocks, and /dev/zero never ends, so without a limit a
    // regression would hang the whole test program.
    limits.timeLimitSeconds = 60;
    for (const auto& arguments : cannotRun) {
        const SimResult result = RunSimulator(folder_.Path(), arguments, limits);
        EXPECT_EQ(result.exitStatus, kCannotRun) << arguments.back() << "\n" << result.err;
        EXPECT_NE(result.err.find("orvalis-sim: "), std::string::npos) << result.err;
        // Stdout stays empty even where --json is given, so a caller can tell from it, as from the
        // status, that there is no report. The message goes to stderr alone.
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(ReadFile(file), kPlayerFileWithMistakes);
}

}  // namespace
