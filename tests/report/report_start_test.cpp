// The report plug-in at its start beside Orvalis in one game process: its lines in each of
// Orvalis's states, only reads of Orvalis's configuration, one start only, nothing per
// frame, and the intensity it names equal to the one the frame's corona gets.
#include "child_process.h"
#include "game_with_mods.h"
#include "log_capture.h"

#include <orvalis/mod_info.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zarn_loader::ModLoadStatus;

constexpr const char* kGamePackage = "com.karvo.game";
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

// Orvalis's configuration is only read: one GetConfigValue per setting, nothing set or
// saved; a second OnModLoad does nothing.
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
        EXPECT_EQ(calls.size(), 32u);
        for (const zarn_loader::ConfigCall& call : calls) {
            EXPECT_EQ(call.operation, "GetConfigValue") << call.section << " " << call.key;
        }
        const std::size_t lines = log.Lines().size();
        auto onModLoad = reinterpret_cast<void (*)()>(dlsym(report.handle, "OnModLoad"));
        ASSERT_NE(onModLoad, nullptr);
        onModLoad();
        EXPECT_EQ(log.Lines().size(), lines);
        EXPECT_EQ(zarn_loader::ConfigCalls().size(), 32u);
        EXPECT_EQ(game.ReadConfig("Orvalis"), file);
    });
}

// Loaded before Orvalis's OnModLoad (Orvalis is there, its tag and hook not yet), the
// report says so in one line; Orvalis then starts as ever.
TEST(ReportStart, BeforeOrvalisStartsSaysToLoadItAfter) {
    RunInChild([] {
        GameWithMods game;
        const LogCapture log;
        ASSERT_NE(dlopen(ORVALIS_LIBRARY_PATH, RTLD_NOW | RTLD_GLOBAL), nullptr) << dlerror();
        ASSERT_EQ(StartReport().status, ModLoadStatus::kLoaded);
        const std::vector<CapturedLine> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].tag, "Orvalis");
        EXPECT_EQ(lines[0].priority, 'W');
        EXPECT_EQ(lines[0].text,
                  "Orvalis Report started before Orvalis: load it after Orvalis to check the "
                  "settings");
        ASSERT_EQ(game.StartOrvalis().status, ModLoadStatus::kLoaded);
        EXPECT_EQ(log.Lines().size(), 1u) << "Orvalis writes nothing when all is well";
    });
}

struct StateCase {
    const char* name;
    void (*before)();  // makes the loader or game fail before Orvalis starts
    void (*afterOrvalis)(void* orvalis);
    const char* tag;
    char priority;
    const char* line;
};

const StateCase kStates[] = {
    {"inactive: the game lacks its update", [] { zarn_loader::HideSymbol("_ZN5CGame7ProcessEv"); },
     [](void*) {}, "Orvalis", 'I', "Orvalis 1.4 is loaded but inactive"},
    {"no configuration service", [] { zarn_loader::RefuseInterface("ZarnConfig"); }, [](void*) {},
     "Orvalis", 'I', "Orvalis runs on its built-in settings"},
    {"another major version", [] {},
     [](void* orvalis) { (*static_cast<ModInfo**>(dlsym(orvalis, "modinfo")))->nMajor = 2; },
     "OrvalisReport", 'W',
     "Orvalis 1.4 is loaded: Orvalis Report reads Orvalis 1.x only, and checks nothing"},
};

// Its one line in each state, after Orvalis's own error line where Orvalis writes one; it
// reads nothing of the configuration.
TEST(ReportStart, WritesOneLineForEachStateOfOrvalis) {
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
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].tag, state.tag);
            EXPECT_EQ(lines[0].priority, state.priority);
            EXPECT_EQ(lines[0].text, state.line);
            EXPECT_TRUE(zarn_loader::ConfigCalls().empty());
        });
    }
}

}  // namespace
