// The companion plug-in libOrvalisReport64.so in the simulator: after Orvalis (--mod) it
// names every setting that needs a look exactly as --check does, one line on the whole when
// all is well, and leaves Orvalis's file as it was; before Orvalis (--mod-first) and
// without it (--plugin none) it writes its one line under its own tag.
#include "log_lines.h"
#include "sim_fixture.h"

#include "sim_test_paths.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>

#include <stdlib.h>

namespace {

// One mistake or more of each kind of setting, the classifier's verdict after each line.
constexpr const char* kSettingMistakes[][3] = {
    {"Colors", "Shotgun", "255,0,0"},                            // not in an accepted form
    {"Colors", "Heavy", "300 0 0"},                              // out of range
    {"Settings", "EmitLight", "true"},                           // not in an accepted form
    {"Settings", "DoBBoxCorona", "2"},                           // out of range
    {"CoronaSettings", "PickupOuterCoronaIntensity", "300"},     // out of range
    {"CoronaSettings", "PickupInnerCoronaIntensity", "bright"},  // not in an accepted form
    {"CoronaSettings", "MoneyCoronaType", "300"},                // out of range
    {"CoronaSettings", "CoronaScale", "0,5"},                    // not in an accepted form
    {"CoronaSettings", "CoronaScale", "2.5"},                    // out of range (second file)
};
constexpr int kMistakesInFirstFile = 8;

class ReportTest : public SimTest {
protected:
    // The file a first start writes, with the mistakes given written into it.
    std::string FileWith(int first, int count) const {
        std::filesystem::remove(InFolder(kConfigFile));
        const SimResult start = Run({"--no-png", "--frames", "1"});
        EXPECT_EQ(start.exitStatus, 0) << start.err;
        std::string text = ReadFile(InFolder(kConfigFile));
        for (int i = first; i < first + count; ++i) {
            text = WithIniValue(text, kSettingMistakes[i][0], kSettingMistakes[i][1],
                                kSettingMistakes[i][2]);
        }
        return text;
    }

    SimResult RunWithReport(const std::string& file, std::vector<std::string> arguments) const {
        WriteFile(InFolder(kConfigFile), file);
        arguments.insert(arguments.begin(), {"--no-png", "--frames", "3"});
        return Run(arguments);
    }
};

TEST_F(ReportTest, NamesEveryMistakeAsTheCheckDoesAndLeavesTheFileAsItWas) {
    for (const auto& [first, count] : {std::pair{0, kMistakesInFirstFile}, std::pair{8, 1}}) {
        SCOPED_TRACE("mistakes from " + std::to_string(first));
        const std::string file = FileWith(first, count);
        WriteFile(InFolder("Orvalis.ini"), file);
        const nlohmann::json check = nlohmann::json::parse(
            Run({"--check", "--json", "--config", InFolder("Orvalis.ini")}).out);

        const SimResult withReport = RunWithReport(file, {"--mod", sim_test::kReport});
        ASSERT_EQ(withReport.exitStatus, 0) << withReport.err;
        const std::string afterReport = ReadFile(InFolder(kConfigFile));
        const SimResult without = RunWithReport(file, {});
        ASSERT_EQ(without.exitStatus, 0) << without.err;
        EXPECT_EQ(afterReport, ReadFile(InFolder(kConfigFile)))
            << "the report changed what Orvalis's file holds";
        EXPECT_EQ(afterReport, file);

        const std::vector<LogLine> lines = Tagged(LogLines(withReport.err), "Orvalis");
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(1 + count)) << withReport.err;
        EXPECT_EQ(lines[0].priority, 'I');
        EXPECT_EQ(lines[0].text, "Orvalis 1.4 active on com.karvo.game: 32 settings read, " +
                                     std::to_string(count) + " need a look");
        // The report goes in Orvalis's read order, the check in the file's: match by key.
        std::map<std::string, LogLine> byKey;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::string& text = lines[i].text;
            const auto close = text.find("] ");
            byKey.emplace(text.substr(close + 2, text.find(':', close) - close - 2), lines[i]);
        }
        std::size_t looks = 0;
        for (const nlohmann::json& row : check.at("settings")) {
            const std::string verdict = row.at("verdict");
            if (verdict == "ok" || verdict == "absent") {
                continue;
            }
            ++looks;
            const std::string key = row.at("key");
            ASSERT_EQ(byKey.count(key), 1u) << "no line for " << key;
            const std::string used = row.at("valueUsed");
            // --check adds what the game receives of a corona type; Orvalis holds the first.
            const std::string held = used.substr(0, used.find(';'));
            EXPECT_EQ(byKey[key].priority, 'W');
            EXPECT_EQ(byKey[key].text, "[" + row.at("section").get<std::string>() + "] " + key +
                                           ": \"" + row.at("text").get<std::string>() + "\" is " +
                                           verdict + ", it became " +
                                           row.at("became").get<std::string>() + "; Orvalis uses " +
                                           held + "; " + row.at("advice").get<std::string>());
        }
        EXPECT_EQ(looks, byKey.size());
        EXPECT_EQ(check.at("settingsWithProblems"), count);
    }
}

TEST_F(ReportTest, IntensityLineGivesTheLowEightBitsOrvalisUses) {
    const SimResult result = RunWithReport(FileWith(4, 1), {"--mod", sim_test::kReport});
    const std::vector<LogLine> lines = Tagged(LogLines(result.err), "Orvalis");
    ASSERT_EQ(lines.size(), 2u) << result.err;
    EXPECT_NE(lines[1].text.find("PickupOuterCoronaIntensity: \"300\""), std::string::npos);
    EXPECT_NE(lines[1].text.find("; Orvalis uses 44; "), std::string::npos) << lines[1].text;
}

// A file with edits, all of them right, gives the one active line; one at the defaults
// says so, with a word for edits that were not read.
TEST_F(ReportTest, CleanFileGivesTheOneActiveLineOnly) {
    const std::string edited = WithIniValue(FileWith(0, 0), "Colors", "Shotgun", "0 0 255");
    const std::string atDefaults = FileWith(0, 0) + "[Colours]\nShotgun = 0 0 255\n";
    for (const auto& [file, line] :
         {std::pair{edited,
                    "Orvalis 1.4 active on com.karvo.game: 32 settings read, 0 need a look"},
          std::pair{atDefaults,
                    "Orvalis 1.4 active on com.karvo.game: all 32 settings at their defaults; if "
                    "you edited Orvalis.ini, none of your edits was read (check its section and "
                    "key names)"}}) {
        const SimResult result = RunWithReport(file, {"--mod", sim_test::kReport});
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        const std::vector<LogLine> lines = LogLines(result.err);
        ASSERT_EQ(lines.size(), 1u) << result.err;
        EXPECT_EQ(lines[0].tag, "Orvalis");
        EXPECT_EQ(lines[0].priority, 'I');
        EXPECT_EQ(lines[0].text, line);
    }
}

// Loaded before Orvalis, the report finds it at the first frame and says what it says when
// loaded after it; without Orvalis it writes its one line under its own tag.
TEST_F(ReportTest, FindsOrvalisInEitherOrderAndSaysWhenItIsMissing) {
    const std::string file = FileWith(0, 1);
    const SimResult after = RunWithReport(file, {"--mod", sim_test::kReport});
    const SimResult before = RunWithReport(file, {"--mod-first", sim_test::kReport});
    ASSERT_EQ(before.exitStatus, 0) << before.err;
    const std::vector<LogLine> afterLines = LogLines(after.err);
    const std::vector<LogLine> beforeLines = LogLines(before.err);
    ASSERT_EQ(beforeLines.size(), 2u) << before.err;
    ASSERT_EQ(afterLines.size(), beforeLines.size()) << after.err;
    for (std::size_t i = 0; i < beforeLines.size(); ++i) {
        EXPECT_EQ(beforeLines[i].tag, afterLines[i].tag);
        EXPECT_EQ(beforeLines[i].text, afterLines[i].text);
    }
    EXPECT_EQ(ReadFile(InFolder(kConfigFile)), file);

    // The report only looks for a loaded Orvalis: one on the search path stays unloaded.
    const std::string orvalisFolder = std::filesystem::path(sim_test::kPlugin).parent_path();
    const char* searchPath = getenv("LD_LIBRARY_PATH");
    const std::optional<std::string> searchPathBefore =
        searchPath ? std::optional<std::string>(searchPath) : std::nullopt;
    for (const bool onSearchPath : {false, true}) {
        SCOPED_TRACE(onSearchPath ? "Orvalis on the search path" : "no Orvalis to be found");
        if (onSearchPath) {
            setenv("LD_LIBRARY_PATH", orvalisFolder.c_str(), 1);
        }
        const SimResult without =
            RunWithReport(file, {"--plugin", "none", "--mod", sim_test::kReport});
        if (searchPathBefore) {
            setenv("LD_LIBRARY_PATH", searchPathBefore->c_str(), 1);
        } else {
            unsetenv("LD_LIBRARY_PATH");
        }
        ASSERT_EQ(without.exitStatus, 0) << without.err;
        EXPECT_NE(without.out.find("mod:       Orvalis Report 1.4 (org.orvalis.report)"),
                  std::string::npos)
            << without.out;
        const std::vector<LogLine> lines = LogLines(without.err);
        ASSERT_EQ(lines.size(), 1u) << without.err;
        EXPECT_EQ(lines[0].tag, "OrvalisReport");
        EXPECT_EQ(lines[0].priority, 'W');
        EXPECT_EQ(lines[0].text,
                  "Orvalis is not loaded: install libOrvalis64.so in the mod loader's plug-in "
                  "folder to check the settings (looked again at the game's first frame)");
        EXPECT_EQ(ReadFile(InFolder(kConfigFile)), file);
    }
}

}  // namespace
