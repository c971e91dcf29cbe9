// orvalis-sim --check over crafted files: the verdict and the value the plug-in uses for
// each setting, the keys Orvalis does not read with their suggestions, the exit statuses,
// the JSON form, and the player's file left byte for byte as it was.
#include "sim_fixture.h"

#include "sim_test_paths.h"

#include <nlohmann/json.hpp>

namespace {

constexpr int kClean = 0;
constexpr int kFound = 1;
constexpr int kCannotRun = 2;

// One mistake of each kind, a line number in each comment's place.
constexpr const char* kPlayerFile =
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
    std::string WritePlayerFile(const std::string& text) const {
        const std::string path = InFolder("Orvalis.ini");
        WriteFile(path, text);
        return path;
    }
};

const nlohmann::json* RowOf(const nlohmann::json& report, const std::string& key) {
    for (const nlohmann::json& row : report.at("settings")) {
        if (row.at("key") == key) {
            return &row;
        }
    }
    return nullptr;
}

TEST_F(CheckTest, JsonGivesEachSettingItsVerdictAndThePluginsValue) {
    const std::string file = WritePlayerFile(kPlayerFile);
    const SimResult result = Run({"--check", "--json", "--config", file});
    ASSERT_EQ(result.exitStatus, kFound) << result.err;
    const nlohmann::json report = nlohmann::json::parse(result.out);
    ASSERT_EQ(report.at("settings").size(), 32u);
    for (const Row& expected : kRows) {
        SCOPED_TRACE(expected.key);
        const nlohmann::json* row = RowOf(report, expected.key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->at("verdict"), expected.verdict);
        EXPECT_EQ(row->at("valueUsed"), expected.valueUsed);
        EXPECT_EQ(row->contains("mismatch"), false) << row->dump();
        if (expected.line == 0) {
            EXPECT_TRUE(row->at("line").is_null());
        } else {
            EXPECT_EQ(row->at("line"), expected.line);
        }
    }
    // The file's order, then the absent ones in the order Orvalis reads them.
    EXPECT_EQ(report.at("settings")[0].at("key"), "Default");
    EXPECT_EQ(report.at("settings")[31].at("key"), "OtherCoronaType");
    EXPECT_EQ(report.at("settingsWithProblems"), 7);
    // The copy was completed with the absent keys; the player's own file was not.
    EXPECT_EQ(report.at("fileRewritten"), true);
    EXPECT_EQ(ReadFile(file), kPlayerFile);
}

TEST_F(CheckTest, JsonNamesEveryKeyOrvalisDoesNotReadWithASuggestion) {
    const std::string file = WritePlayerFile(kPlayerFile);
    const nlohmann::json report =
        nlohmann::json::parse(Run({"--check", "--json", "--config", file}).out);
    struct Unknown {
        int line;
        const char* key;
        const char* kind;
        const char* suggestedSection;
        const char* suggestedKey;
    };
    const Unknown expected[] = {
        {7, "Shotgn", "not a key of Orvalis", "Colors", "Shotgun"},
        {8, "melee", "upper and lower case differ from Orvalis's", "Colors", "Melee"},
        {11, "DoMoneyGlowng", "not a key of Orvalis", "Settings", "DoMoneyGlowing"},
        {12, "Heavy", "a key of Orvalis in another section", "Colors", "Heavy"},
    };
    const nlohmann::json& unknown = report.at("unknownKeys");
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
    const std::string file = WritePlayerFile(kPlayerFile);
    const SimResult result = Run({"--check", "--config", file});
    EXPECT_EQ(result.exitStatus, kFound);
    for (const char* part : {
             "Colors          Shotgun                        255,0,0            255 0 0 0",
             "write 255 0 0 (accepted: whole numbers from 0 to 255",
             "MoneyCoronaType                300                300; the game gets 44",
             "write 0.5 (accepted:",
             "line 7: [Colors] Shotgn: not a key of Orvalis; did you mean Shotgun in [Colors]?",
             "line 13: this line is no key",
             "line 19 wins",
             "7 settings have a problem",
         }) {
        EXPECT_NE(result.out.find(part), std::string::npos) << part << "\n" << result.out;
    }
    EXPECT_EQ(ReadFile(file), kPlayerFile);
}

TEST_F(CheckTest, TheFileAFirstRunWritesIsClean) {
    ASSERT_EQ(Run({"--no-png"}).exitStatus, 0);
    const std::string written = ReadFile(InFolder(kConfigFile));
    const SimResult result = Run({"--check", "--config-dir", InFolder("zarn-config")});
    EXPECT_EQ(result.exitStatus, kClean) << result.out;
    EXPECT_NE(result.out.find("0 settings have a problem, 0 other findings"), std::string::npos);
    EXPECT_EQ(ReadFile(InFolder(kConfigFile)), written);
}

TEST_F(CheckTest, AFileInAnotherEncodingOrWithAnUnclosedHeaderIsFound) {
    struct Case {
        std::string text;
        const char* finding;
    };
    const Case cases[] = {
        {std::string("\xFF\xFE[\0C\0", 6), "a UTF-16 (little-endian) byte-order mark"},
        {std::string("[Colors]\nShotgun = 0 0 255\0\n", 28), "a NUL byte at line 2"},
        {"[Colors]\nShotgun = 0 0 \xE9\n", "bytes that do not decode as UTF-8 at line 2"},
        {"[Colors\nShotgun = 0 0 255\n", "line 1: [Colors"},
    };
    for (const Case& c : cases) {
        const std::string file = WritePlayerFile(c.text);
        const SimResult result = Run({"--check", "--config", file});
        EXPECT_EQ(result.exitStatus, kFound) << c.finding;
        EXPECT_NE(result.out.find(c.finding), std::string::npos) << c.finding << "\n" << result.out;
        EXPECT_EQ(ReadFile(file), c.text) << c.finding;
    }
}

TEST_F(CheckTest, ExitsWithTwoWhenTheCheckCannotRun) {
    const std::string file = WritePlayerFile(kPlayerFile);
    const std::vector<std::vector<std::string>> cannotRun = {
        {"--check", "--config", InFolder("missing.ini")},
        {"--check", "--config", file, "--plugin", sim_test::kPluginForOtherGame},
        {"--check", "--config", file, "--config-dir", folder_.Path()},
        {"--json"},
    };
    for (const auto& arguments : cannotRun) {
        const SimResult result = Run(arguments);
        EXPECT_EQ(result.exitStatus, kCannotRun) << arguments.back() << "\n" << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(ReadFile(file), kPlayerFile);
}

}  // namespace
