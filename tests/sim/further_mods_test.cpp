// Further plug-ins beside Orvalis: --mod loads them after it and --mod-first before it, in
// the order given, each shown in the summary; --plugin none runs them without Orvalis. The
// hooking plug-in says on stderr when it finds no Orvalis loaded before it.
#include "sim_fixture.h"

#include "sim_test_paths.h"

namespace {

constexpr const char* kNoOrvalisLine = "HookingMod: Orvalis is not loaded, the glow stays as it is";
constexpr const char* kHookingModEntry =
    "mod:       Hooking Mod 1.0 (org.example.hookingmod) by An example modder\n";
constexpr const char* kSecondModEntry =
    "mod:       Second Mod 1.0 (org.example.secondmod) by An example modder\n";
constexpr const char* kOrvalisEntry = "plug-in:   KARVO Orvalis 1.4";

struct ModsCase {
    const char* name;
    std::vector<std::string> arguments;
    bool orvalisLoaded;
    bool hookingModFindsOrvalis;
};

void PrintTo(const ModsCase& c, std::ostream* out) {
    *out << c.name;
}

const ModsCase kFurtherModsCases[] = {
    {"AfterOrvalisInOrder",
     {"--mod", sim_test::kHookingMod, "--mod", sim_test::kSecondMod},
     true,
     true},
    {"BeforeOrvalis", {"--mod-first", sim_test::kHookingMod}, true, false},
    {"WithoutOrvalis", {"--plugin", "none", "--mod", sim_test::kHookingMod}, false, false},
};

class FurtherModsTest : public SimTest, public ::testing::WithParamInterface<ModsCase> {};

TEST_P(FurtherModsTest, LoadsEachAndShowsItInTheSummary) {
    const ModsCase& c = GetParam();
    std::vector<std::string> arguments = {"--no-png", "--frames", "2"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const SimResult result = Run(arguments);

    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto hooking = result.out.find(kHookingModEntry);
    EXPECT_NE(hooking, std::string::npos) << result.out;
    EXPECT_EQ(result.out.find(kOrvalisEntry) != std::string::npos, c.orvalisLoaded) << result.out;
    if (!c.orvalisLoaded) {
        EXPECT_NE(result.out.find("plug-in:   none (--plugin none)\n"), std::string::npos)
            << result.out;
    }
    EXPECT_EQ(result.err.find(kNoOrvalisLine) == std::string::npos, c.hookingModFindsOrvalis)
        << result.err;
    if (c.hookingModFindsOrvalis) {
        const auto second = result.out.find(kSecondModEntry);
        EXPECT_NE(second, std::string::npos) << result.out;
        EXPECT_LT(hooking, second) << "in the order given";
        // The second plug-in's line, through Orvalis's logger, under Orvalis's tag.
        EXPECT_NE(result.err.find("SecondMod: model 1580 glows in 20 200 100, start 1"),
                  std::string::npos)
            << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FurtherModsTest, ::testing::ValuesIn(kFurtherModsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
