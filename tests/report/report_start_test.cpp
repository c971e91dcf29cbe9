// The report plug-in at its start beside Orvalis in one game process: its lines and its own
// configuration in each of Orvalis's states, only reads of Orvalis's configuration, one
// start only, either load order, and the intensity it names equal to the one the frame's
// corona gets.
#include "child_process.h"
#include "game_with_mods.h"
#include "log_capture.h"

#include <orvalis/mod_info.h>
#include <orvalis/settings_table.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zarn_loader::ModLoadStatus;

constexpr std::uint16_t kHealthModel = 1240;  // one steady centred corona
constexpr unsigned long long kCentredCoronaOffset = 9;
constexpr int kFrames = 3;

// The file a first start writes is complete; one intensity is set in it.
std::string FileWithCentredIntensity(const std::string& text) {
    return "[CoronaSettings]\nPickupCenteredCoronaIntensity = " + text + "\n";
}

zarn_loader::ModLoadResult StartReport() {
    return zarn_loader::LoadMod(REPORT_PLUGIN_PATH, kGamePackage);
}

std::vector<CapturedLine> Tagged(const std::vector<CapturedLine>& lines, const std::string& tag) {
    std::vector<CapturedLine> tagged;
    for (const CapturedLine& line : lines) {
        if (line.tag == tag) {
            tagged.push_back(line);
        }
    }
    return tagged;
}

// The loader shows the record's text and compares its numbers, which must be the text's.
TEST(ReportStart, ItsIdentityNumbersAreThoseOfItsVersionText) {
    RunInChild([] {
        GameWithMods game;
        const zarn_loader::ModLoadResult report = StartReport();
        ASSERT_EQ(report.status, ModLoadStatus::kLoaded) << report.error;
        ASSERT_NE(report.modInfo, nullptr);
        EXPECT_STREQ(report.modInfo->szIdentifier, "org.orvalis.report");
        EXPECT_STREQ(report.modInfo->szName, "Orvalis Report");
        EXPECT_STREQ(report.modInfo->szVersion, "1.4");
        EXPECT_EQ(report.modInfo->nMajor, 1);
        EXPECT_EQ(report.modInfo->nMinor, 4);
        EXPECT_EQ(report.modInfo->nRevision, 0);
        EXPECT_EQ(report.modInfo->nBuild, 0);
    });
}

struct IntensityCase {
    const char* text;
    int used;  // the low 8 bits of the whole number read
};

// The report derives the intensity Orvalis keeps internal; the frame shows what it keeps.
TEST(ReportStart, NamesTheIntensityTheFramesCoronaGets) {
    const IntensityCase cases[] = {{"300", 44},     {"-1", 255},   {"511", 255},
                                   {"200abc", 200}, {"bright", 0}, {"1e3", 1}};
    for (const IntensityCase& c : cases) {
        SCOPED_TRACE(c.text);
        RunInChild([c] {
            GameWithMods game;
            game.WriteConfig("Orvalis", FileWithCentredIntensity(c.text));
            const karvo::Object* health = PlaceModelPickup(0, kHealthModel, {0.0f, 10.0f, 0.0f});
            const LogCapture log;
            ASSERT_EQ(game.StartOrvalis().status, ModLoadStatus::kLoaded);
            ASSERT_EQ(StartReport().status, ModLoadStatus::kLoaded);
            const std::vector<CapturedLine> lines = Tagged(log.Lines(), "Orvalis");
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0].text,
                      "Orvalis 1.4 active on com.karvo.game: 32 settings read, 1 need a look");
            EXPECT_EQ(lines[1].priority, 'W');
            EXPECT_EQ(lines[1].text.rfind("[CoronaSettings] PickupCenteredCoronaIntensity: \"" +
                                              std::string(c.text) + "\"",
                                          0),
                      0u)
                << lines[1].text;
            EXPECT_NE(lines[1].text.find("; Orvalis uses " + std::to_string(c.used) + "; "),
                      std::string::npos)
                << lines[1].text;

            const auto centred =
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(health)) +
                kCentredCoronaOffset;
            int seen = 0;
            for (int frame = 0; frame < kFrames; ++frame) {
                for (const auto& corona :
                     karvo::CallsOf<karvo::RegisterCoronaCall>(game.RunFrame())) {
                    if (corona.id == centred) {
                        EXPECT_EQ(corona.intensity, c.used);
                        ++seen;
                    }
                }
            }
            EXPECT_EQ(seen, kFrames);
            EXPECT_EQ(log.Lines().size(), lines.size()) << "a line came during the frames";
        });
    }
}

// The report's own configuration: a Status line and every setting's key, by section.
using IniKeys = std::map<std::string, std::map<std::string, std::string>>;
IniKeys KeysOf(const std::string& text) {
    IniKeys keys;
    std::istringstream in(text);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
        } else if (const auto equals = line.find(" = "); equals != std::string::npos) {
            keys[section][line.substr(0, equals)] = line.substr(equals + 3);
        }
    }
    return keys;
}

std::size_t KeyCount(const IniKeys& keys) {
    std::size_t count = 0;
    for (const auto& [section, inSection] : keys) {
        count += inSection.size();
    }
    return count;
}

constexpr std::size_t kReportKeys = 33;  // Status and the 32 settings

// Orvalis's configuration is only read: nothing is set or saved under its name and its file
// stays byte for byte; the report's findings go to its own configuration. A second
// OnModLoad does nothing.
TEST(ReportStart, OnlyReadsOrvalisConfigurationAndStartsOnce) {
    RunInChild([] {
        GameWithMods game;
        game.WriteConfig("Orvalis", FileWithCentredIntensity("300"));
        ASSERT_EQ(game.StartOrvalis().status, ModLoadStatus::kLoaded);
        const std::string file = game.ReadConfig("Orvalis");
        zarn_loader::ClearConfigCalls();
        const LogCapture log;
        const zarn_loader::ModLoadResult report = StartReport();
        ASSERT_EQ(report.status, ModLoadStatus::kLoaded);
        const std::vector<zarn_loader::ConfigCall> calls = zarn_loader::ConfigCalls();
        for (const zarn_loader::ConfigCall& call : calls) {
            if (call.operation == "SaveConfig") {
                EXPECT_EQ(call.name, "OrvalisReport");
            }
        }
        EXPECT_EQ(game.ReadConfig("Orvalis"), file);
        const IniKeys kept = KeysOf(game.ReadConfig("OrvalisReport"));
        EXPECT_EQ(KeyCount(kept), kReportKeys);
        EXPECT_EQ(kept.at("Report").at("Status"),
                  "Orvalis 1.4 active on com.karvo.game: 32 settings read, 1 need a look");
        EXPECT_EQ(
            kept.at("CoronaSettings")
                .at("PickupCenteredCoronaIntensity")
                .rfind(
                    "out of range: \"300\" became 44: 300 is outside 0 to 255, so it wraps round",
                    0),
            0u)
            << kept.at("CoronaSettings").at("PickupCenteredCoronaIntensity");
        EXPECT_EQ(kept.at("Colors").at("Shotgun"), "ok: Orvalis uses 45 155 90 255");

        const std::size_t lines = log.Lines().size();
        auto onModLoad = reinterpret_cast<void (*)()>(dlsym(report.handle, "OnModLoad"));
        ASSERT_NE(onModLoad, nullptr);
        onModLoad();
        EXPECT_EQ(log.Lines().size(), lines);
        EXPECT_EQ(zarn_loader::ConfigCalls().size(), calls.size());
    });
}

// Started before Orvalis, whether Orvalis is loaded yet or not, the report says nothing
// at its start and finds Orvalis at the game's first frame; Orvalis glows as ever, and
// later frames add nothing.
TEST(ReportStart, StartedBeforeOrvalisFindsItAtTheFirstFrame) {
    for (const bool orvalisLoadedFirst : {true, false}) {
        SCOPED_TRACE(orvalisLoadedFirst ? "Orvalis loaded, not started" : "Orvalis not loaded");
        RunInChild([orvalisLoadedFirst] {
            GameWithMods game;
            game.WriteConfig("Orvalis", FileWithCentredIntensity("300"));
            const karvo::Object* health = PlaceModelPickup(0, kHealthModel, {0.0f, 10.0f, 0.0f});
            const LogCapture log;
            if (orvalisLoadedFirst) {
                ASSERT_NE(dlopen(ORVALIS_LIBRARY_PATH, RTLD_NOW | RTLD_GLOBAL), nullptr)
                    << dlerror();
            }
            ASSERT_EQ(StartReport().status, ModLoadStatus::kLoaded);
            EXPECT_TRUE(log.Lines().empty());
            ASSERT_EQ(game.StartOrvalis().status, ModLoadStatus::kLoaded);
            EXPECT_TRUE(log.Lines().empty()) << "Orvalis writes nothing when all is well";

            const auto centred =
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(health)) +
                kCentredCoronaOffset;
            for (int frame = 0; frame < kFrames; ++frame) {
                int seen = 0;
                for (const auto& corona :
                     karvo::CallsOf<karvo::RegisterCoronaCall>(game.RunFrame())) {
                    seen += corona.id == centred ? 1 : 0;
                }
                EXPECT_EQ(seen, 1) << "frame " << frame;
            }
            const std::vector<CapturedLine> lines = Tagged(log.Lines(), "Orvalis");
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0].text,
                      "Orvalis 1.4 active on com.karvo.game: 32 settings read, 1 need a look");
            EXPECT_EQ(lines[1].text.rfind("[CoronaSettings] PickupCenteredCoronaIntensity: ", 0),
                      0u);
            EXPECT_EQ(log.Lines().size(), lines.size());
            EXPECT_EQ(KeysOf(game.ReadConfig("OrvalisReport")).at("Report").at("Status"),
                      lines[0].text);
        });
    }
}

// A second start over the mended file rewrites every key: no finding of the first stays.
TEST(ReportStart, ItsOwnConfigurationHoldsNoStaleFinding) {
    const std::string mistaken = "[Colors]\nShotgun = 255,0,0\n[Settings]\nEmitLight = yes\n";
    const std::string mended = "[Colors]\nShotgun = 255 0 0\n[Settings]\nEmitLight = 1\n";
    TemporaryFolder kept;
    for (const std::string& file : {mistaken, mended}) {
        RunInChild([&] {
            GameWithMods game;
            zarn_loader::SetConfigDirectory(kept.Path());
            kept.Write("Orvalis.ini", file);
            ASSERT_EQ(game.StartOrvalis().status, ModLoadStatus::kLoaded);
            ASSERT_EQ(StartReport().status, ModLoadStatus::kLoaded);
        });
        const IniKeys keys = KeysOf(kept.Read("OrvalisReport.ini"));
        EXPECT_EQ(KeyCount(keys), kReportKeys);
        const bool first = file == mistaken;
        EXPECT_EQ(keys.at("Report").at("Status"),
                  first ? "Orvalis 1.4 active on com.karvo.game: 32 settings read, 2 need a look"
                        : "Orvalis 1.4 active on com.karvo.game: 32 settings read, 0 need a look");
        EXPECT_EQ(
            keys.at("Colors").at("Shotgun").rfind(
                first ? "not in an accepted form: \"255,0,0\"" : "ok: Orvalis uses 255 0 0 255", 0),
            0u)
            << keys.at("Colors").at("Shotgun");
        EXPECT_EQ(keys.at("Settings").at("EmitLight"),
                  first ? "not in an accepted form: \"yes\" became off: a text that does not "
                          "begin with a number reads as 0; Orvalis uses 0 (off); write 1"
                        : "ok: Orvalis uses 1 (on)");
    }
}

struct StateCase {
    const char* name;
    void (*before)();  // makes the loader or game fail before Orvalis starts
    void (*afterOrvalis)(void* orvalis);
    std::vector<CapturedLine> lines;  // what the report writes, after Orvalis's own lines
    const char* status;               // its own configuration's Status; null: none written
};

const StateCase kStates[] = {
    {"inactive: the game lacks its update",
     [] { zarn_loader::HideSymbol("_ZN5CGame7ProcessEv"); },
     [](void*) {},
     {{"Orvalis", 'I', "Orvalis 1.4 is loaded but inactive"}},
     "Orvalis 1.4 is loaded but inactive: its own line above says why"},
    {"no configuration service",
     [] { zarn_loader::RefuseInterface("ZarnConfig"); },
     [](void*) {},
     {{"Orvalis", 'I', "Orvalis runs on its built-in settings"},
      {"OrvalisReport", 'W',
       "Orvalis Report cannot keep its findings in OrvalisReport: the mod loader's service "
       "ZarnConfig cannot be had"}},
     nullptr},
    {"another major version",
     [] {},
     [](void* orvalis) { (*static_cast<ModInfo**>(dlsym(orvalis, "modinfo")))->nMajor = 2; },
     {{"OrvalisReport", 'W',
       "Orvalis 1.4 is loaded: Orvalis Report reads Orvalis 1.x only, and checks nothing"}},
     "Orvalis 1.4 is loaded: Orvalis Report reads Orvalis 1.x only, and checks nothing"},
};

// Its lines in each state, after Orvalis's own error line where Orvalis writes one; it
// loads nothing of Orvalis's configuration, and every key of its own says "not checked".
TEST(ReportStart, SaysWhyForEachStateOfOrvalis) {
    for (const StateCase& state : kStates) {
        SCOPED_TRACE(state.name);
        RunInChild([&state] {
            GameWithMods game;
            state.before();
            const zarn_loader::ModLoadResult orvalis = game.StartOrvalis();
            ASSERT_EQ(orvalis.status, ModLoadStatus::kLoaded);
            state.afterOrvalis(orvalis.handle);
            zarn_loader::ClearConfigCalls();
            const LogCapture log;
            ASSERT_EQ(StartReport().status, ModLoadStatus::kLoaded);
            const std::vector<CapturedLine> lines = log.Lines();
            ASSERT_EQ(lines.size(), state.lines.size());
            for (std::size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(lines[i].tag, state.lines[i].tag);
                EXPECT_EQ(lines[i].priority, state.lines[i].priority);
                EXPECT_EQ(lines[i].text, state.lines[i].text);
            }
            for (const zarn_loader::ConfigCall& call : zarn_loader::ConfigCalls()) {
                EXPECT_NE(call.name, "Orvalis") << call.operation;
            }
            if (state.status == nullptr) {
                return;
            }
            const IniKeys kept = KeysOf(game.ReadConfig("OrvalisReport"));
            EXPECT_EQ(KeyCount(kept), kReportKeys);
            EXPECT_EQ(kept.at("Report").at("Status"), state.status);
            for (const auto& setting : orvalis::kSettings) {
                EXPECT_EQ(kept.at(setting.section).at(setting.key), "not checked");
            }
        });
    }
}

}  // namespace
