// --unload-mod-after N lets the loader dlclose the further plug-ins: one built with the
// recipe stays mapped and the frames after it run through its hooks; one built without
// -z nodelete would leave a hook jumping into freed memory, so the run stops before the next
// frame and names the remedy. --mod-first on a plug-in linked to Orvalis names the remedies.
#include "sim_fixture.h"

#include "sim_test_paths.h"

#include <filesystem>

namespace {

TEST_F(SimTest, UnloadedModBuiltWithTheRecipeStaysMappedAndFramesRunOn) {
    const SimResult result = Run({"--no-png", "--frames", "6", "--trace", "t.jsonl", "--mod",
                                  sim_test::kHookingMod, "--unload-mod-after", "3"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.err.find("unloaded:  " + std::string(sim_test::kHookingMod) +
                              ": dlclose done, it stays mapped (as -z nodelete keeps it)"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("frames:    6,"), std::string::npos) << result.out;
}

TEST_F(SimTest, UnloadedModWithoutNodeleteStopsTheRunBeforeItsHookRunsFreedCode) {
    const SimResult result = Run({"--no-png", "--frames", "6", "--trace", "t.jsonl", "--mod",
                                  sim_test::kDeletableHookingMod, "--unload-mod-after", "3"});
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_NE(result.err.find(std::string(sim_test::kDeletableHookingMod) +
                              " was unmapped by dlclose while its hook of "),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Link it with -z nodelete"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(InFolder("t.jsonl"))) << "a cut trace is left";
}

TEST_F(SimTest, ModFirstLinkedToOrvalisNamesTheRemedies) {
    const SimResult result =
        Run({"--no-png", "--frames", "1", "--mod-first", sim_test::kSecondMod});
    EXPECT_EQ(result.exitStatus, 1);
    for (const char* remedy : {"libOrvalis64.so: cannot open shared object file",
                               "load it with --mod instead", "RPATH_ORIGIN", "LD_LIBRARY_PATH"}) {
        EXPECT_NE(result.err.find(remedy), std::string::npos) << remedy << " in " << result.err;
    }
}

}  // namespace
