// Plug-ins the stand-in loader must not start as they are, and plug-ins that crash: the same
// library twice and one without entry points of its own are refused with one line before
// they start; a crash in a plug-in's start or in its hook names the plug-in and where.
#include "sim_fixture.h"

#include "sim_test_paths.h"

namespace {

struct PluginRefusal {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;  // a part of the one line on stderr
};

void PrintTo(const PluginRefusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

const PluginRefusal kPluginRefusals[] = {
    {"SameModTwice",
     {"--mod", sim_test::kHookingMod, "--mod", sim_test::kHookingMod},
     std::string("plug-in ") + sim_test::kHookingMod + " is started already, as " +
         sim_test::kHookingMod},
    {"OrvalisAgainAsAMod",
     {"--plugin", sim_test::kPlugin, "--mod", sim_test::kPlugin},
     std::string("plug-in ") + sim_test::kPlugin + " is started already"},
    {"EntryPointsOfTheLibraryItNeeds",
     {"--mod", sim_test::kBorrowingPlugin},
     std::string("plug-in ") + sim_test::kBorrowingPlugin +
         " has no entry point __GetModInfo of its own (the one found is "},
};

class PluginRefusalTest : public SimTest, public ::testing::WithParamInterface<PluginRefusal> {};

TEST_P(PluginRefusalTest, RefusedWithOneLineBeforeItStarts) {
    const PluginRefusal& refusal = GetParam();
    std::vector<std::string> arguments = {"--no-png", "--frames", "2"};
    arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
    const SimResult result = Run(arguments);

    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_NE(result.err.find(refusal.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, PluginRefusalTest, ::testing::ValuesIn(kPluginRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimTest, BorrowedEntryPointsAreNamedAsTheOtherLibrarys) {
    const SimResult result = Run({"--no-png", "--mod", sim_test::kBorrowingPlugin});
    EXPECT_NE(result.err.find("libOrvalis64.so's; every plug-in defines all three)"),
              std::string::npos)
        << result.err;
}

struct Crash {
    const char* name;
    std::vector<std::string> arguments;
    std::string line;  // the loader's line on stderr
};

void PrintTo(const Crash& crash, std::ostream* out) {
    *out << crash.name;
}

const Crash kCrashes[] = {
    {"InOnModLoad",
     {"--plugin", sim_test::kPluginCrashingAtStart},
     std::string("libZarn: plug-in ") + sim_test::kPluginCrashingAtStart +
         " crashed in its OnModLoad (SIGSEGV, a bad memory access)\n"},
    {"InItsHookOfTheUpdate",
     {"--plugin", "none", "--mod", sim_test::kPluginCrashingInItsHook},
     std::string("libZarn: plug-in ") + sim_test::kPluginCrashingInItsHook +
         " crashed in its own code after its start, in a hook or a function it gave the game "
         "(SIGSEGV, a bad memory access)\n"},
};

class PluginCrashTest : public SimTest, public ::testing::WithParamInterface<Crash> {};

TEST_P(PluginCrashTest, NamesThePluginAndWhereBeforeTheRunEnds) {
    const Crash& crash = GetParam();
    std::vector<std::string> arguments = {"--no-png", "--frames", "2"};
    arguments.insert(arguments.end(), crash.arguments.begin(), crash.arguments.end());
    const SimResult result = Run(arguments);

    // Killed by the signal, or ended by a sanitizer's report of it.
    EXPECT_NE(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.err.find(crash.line), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, PluginCrashTest, ::testing::ValuesIn(kCrashes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
