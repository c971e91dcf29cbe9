// One table of player files through the three tools that judge them: --check, the run's
// summary and the report plug-in (its log lines and its own configuration OrvalisReport).
// For each file they agree: on a file the loader ignores whole, on every setting's
// verdict, value and advice, on the count of keys Orvalis does not read; and none of them
// passes a terminal escape sequence on.
#include "log_lines.h"
#include "sim_fixture.h"

#include "sim_test_paths.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace {

constexpr const char* kPlayerFile = "player.ini";
constexpr const char* kReportFile = "zarn-config/OrvalisReport.ini";
constexpr const char* kActive = "Orvalis 1.4 active on com.karvo.game";
constexpr const char* kIgnoredVerdict =
    "not read: the file was ignored; Orvalis uses its default, ";

std::string Utf16(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

std::string WithValue(std::string file, const char* section, const char* key,
                      const std::string& value) {
    return WithIniValue(file, section, key, value);
}

struct ToolsCase {
    const char* name;
    std::function<std::string(const std::string& firstRun)> file;
    bool ignored;         // the loader ignores it whole
    int checkExit;        // --check's exit status
    const char* status;   // the report's Status after "Orvalis 1.4 active on com.karvo.game"
    const char* summary;  // a part of the summary's settings lines
};

// Colour texts the store cuts: within its first 382 characters it reads as 0 0 255 with
// alpha 255, whole it would read with the alpha 9 that follows.
const std::string kOverLong = "0 0 255" + std::string(380, ' ') + "9 9 9";

const ToolsCase kThreeToolsCases[] = {
    {"UTF-16", [](const std::string& f) { return Utf16(WithValue(f, "Colors", "Shotgun", "red")); },
     true, kFound, ", but Orvalis.ini was not read", "settings:  refused"},
    {"a NUL byte", [](const std::string& f) { return f + std::string("; \0\n", 4); }, true, kFound,
     ", but Orvalis.ini was not read", "settings:  refused"},
    {"over 1 MiB", [](const std::string& f) { return f + ";" + std::string(1 << 20, 'x') + "\n"; },
     true, kFound, ", but Orvalis.ini was not read", "settings:  refused"},
    {"a header without its bracket", [](const std::string& f) { return "[Colors\n" + f; }, true,
     kFound, ", but Orvalis.ini was not read", "settings:  refused"},
    {"a misspelt section",
     [](const std::string& f) {
         return f + "[Colours]\nShotgun = 0 0 255\nMelee = 1 2 3\nHeavy = 4 5 6\nGift = 7 8 9\n";
     },
     false, kFound, ": all 32 settings at their defaults; if you edited Orvalis.ini",
     "settings:  4 keys in the file are ignored"},
    {"an over-long colour",
     [](const std::string& f) { return WithValue(f, "Colors", "Shotgun", kOverLong); }, false,
     kFound, ": 32 settings read, 1 need a look", "1 setting is not in an accepted form"},
    {"escape sequences",
     [](const std::string& f) {
         return WithValue(WithValue(f, "Colors", "Shotgun", "\x1b[2J255 0 0"), "Settings",
                          "EmitLight", "\x1b]0;title\x07");
     },
     false, kFound, ": 32 settings read, 2 need a look", "2 settings are not in an accepted form"},
    {"quotes and words",
     [](const std::string& f) {
         return WithValue(WithValue(f, "Colors", "Shotgun", "\"255 255 0\""), "Settings",
                          "EmitLight", "on");
     },
     false, kFound, ": 32 settings read, 2 need a look", "2 settings are not in an accepted form"},
    {"a clean file with edits",
     [](const std::string& f) { return WithValue(f, "Colors", "Shotgun", "0 0 255"); }, false,
     kClean, ": 32 settings read, 0 need a look", "every setting read is in an accepted form"},
    {"every setting at its default", [](const std::string& f) { return f; }, false, kClean,
     ": all 32 settings at their defaults", "settings:  read, all 32 of them"},
};

void PrintTo(const ToolsCase& c, std::ostream* out) {
    *out << c.name;
}

// The check's valueUsed without what the game receives of a corona type.
std::string Held(const nlohmann::json& row) {
    const std::string used = row.at("valueUsed");
    return used.substr(0, used.find(';'));
}

class ThreeToolsTest : public SimTest, public ::testing::WithParamInterface<ToolsCase> {
protected:
    std::string FirstRunFile() const {
        const SimResult start = Run({"--no-png", "--frames", "1"});
        EXPECT_EQ(start.exitStatus, 0) << start.err;
        return ReadFile(InFolder(kConfigFile));
    }
};

TEST_P(ThreeToolsTest, AgreeOnThePlayersFile) {
    const ToolsCase& c = GetParam();
    const std::string file = c.file(FirstRunFile());
    WriteFile(InFolder(kPlayerFile), file);
    WriteFile(InFolder(kConfigFile), file);

    const SimResult checkJson = Run({"--check", "--json", "--config", InFolder(kPlayerFile)});
    const SimResult checkText = Run({"--check", "--config", InFolder(kPlayerFile)});
    const SimResult run = Run({"--no-png", "--frames", "2", "--mod", sim_test::kReport});
    ASSERT_EQ(checkJson.exitStatus, c.checkExit) << checkJson.err;
    EXPECT_EQ(checkText.exitStatus, c.checkExit);
    EXPECT_EQ(run.exitStatus, c.ignored ? 1 : 0) << run.err;
    const nlohmann::json check = nlohmann::json::parse(checkJson.out);
    const IniValues kept = ParseIni(ReadFile(InFolder(kReportFile)));
    const std::vector<LogLine> lines = Tagged(LogLines(run.err), "Orvalis");
    ASSERT_FALSE(lines.empty()) << run.err;

    // The whole file ignored, or not, in all three.
    EXPECT_EQ(!check.at("ignored").is_null(), c.ignored) << check.at("ignored").dump();
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
    EXPECT_EQ(lines[0].text.rfind(std::string(kActive) + c.status, 0), 0u) << lines[0].text;
    EXPECT_EQ(kept.at("Report").at("Status"), lines[0].text);

    // Setting by setting: the verdict, the value Orvalis uses and the advice. A file refused
    // for its encoding alone is decoded by the check, whose rows then show it as it will
    // read once saved as UTF-8; the plug-in, and so the report, use the defaults meanwhile.
    const bool decoded = c.ignored && !check.at("ignored").at("decodedFrom").is_null();
    int looks = 0;
    for (const nlohmann::json& row : check.at("settings")) {
        const std::string section = row.at("section"), key = row.at("key");
        const std::string verdict = row.at("verdict");
        SCOPED_TRACE(section + " " + key);
        const std::string& reported = kept.at(section).at(key);
        if (decoded) {
            EXPECT_EQ(reported.rfind(kIgnoredVerdict, 0), 0u) << reported;
        } else if (c.ignored) {
            EXPECT_EQ(verdict, "ignored");
            EXPECT_EQ(reported, kIgnoredVerdict + Held(row));
        } else if (verdict == "ok" || verdict == "absent") {
            EXPECT_EQ(reported, "ok: Orvalis uses " + Held(row));
        } else {
            ++looks;
            EXPECT_EQ(reported.rfind(verdict + ": ", 0), 0u) << reported;
            EXPECT_NE(reported.find("; Orvalis uses " + Held(row) + "; "), std::string::npos)
                << reported;
            const std::string advice = row.at("advice");
            EXPECT_EQ(reported.substr(reported.size() - advice.size()), advice) << reported;
        }
    }
    if (!decoded) {
        EXPECT_EQ(check.at("settingsWithProblems"), looks);
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(1 + looks)) << run.err;
    }

    // The keys Orvalis does not read, counted alike by the check and the summary.
    std::size_t ignoredKeys = check.at("unknownKeys").size();
    for (const nlohmann::json& section : check.at("misspeltSections")) {
        ignoredKeys += section.at("keys").get<std::size_t>();
    }
    const bool summaryCounts = run.out.find(std::to_string(ignoredKeys) +
                                            " keys in the file are "
                                            "ignored") != std::string::npos;
    EXPECT_EQ(summaryCounts, ignoredKeys > 0) << run.out;

    // No tool hands a player's escape sequence to a terminal.
    for (const std::string& said : {checkText.out, checkText.err, checkJson.out, run.out, run.err,
                                    ReadFile(InFolder(kReportFile))}) {
        EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
        EXPECT_EQ(said.find('\x07'), std::string::npos);
    }
    EXPECT_EQ(ReadFile(InFolder(kPlayerFile)), file);
}

INSTANTIATE_TEST_SUITE_P(PlayerFiles, ThreeToolsTest, ::testing::ValuesIn(kThreeToolsCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

}  // namespace
