// LoadMod of the stand-in loader: a plug-in is opened, asked who it is and which game it
// needs, and started; every failure comes back as a clear error, never a crash. UnloadMod
// closes a started one again. Each case runs in a child process, so that every load is a
// first load.
#include "child_process.h"
#include "temporary_folder.h"
#include "zarn_fixture.h"

#include <unistd.h>

#include <string>

namespace {

using zarn_loader::ModLoadStatus;

constexpr const char* kGamePackage = "com.karvo.game";

// Crosses from the child to the test as raw bytes through RunInChild's pipe, so it must stay
// trivially copyable. Texts are therefore held in FixedText, where Set keeps at most Size - 1
// characters, for example 511 of error.
struct LoadOutcome {
    ModLoadStatus status;
    FixedText<512> error;
    FixedText<64> game;
    FixedText<48> identity;
    bool keptOpen;  // the plug-in is still loaded afterwards
    int onModLoadCalls;
    bool sawZarnAtLoad;  // the plug-in's static initialiser got IZarn
};

// Runs inside the child and gathers there what the test needs to know, since a library handle or a
// pointer into the plug-in means nothing in the parent.
LoadOutcome Load(const std::string& path, bool refuseZarnFirst) {
    LoadOutcome outcome{};
    // The refusal must be in place before LoadMod, because the plug-in's static initialisers run
    // while the library is being opened.
    if (refuseZarnFirst) {
        zarn_loader::RefuseInterface(kZarnMainServiceKey);
    }
    const zarn_loader::ModLoadResult result = zarn_loader::LoadMod(path, kGamePackage);
    outcome.status = result.status;
    outcome.error.Set(result.error);
    outcome.game.Set(result.game);
    if (result.modInfo != nullptr) {
        outcome.identity.Set(reinterpret_cast<const char*>(result.modInfo));
    }
    // Comes before the FetchService below, so that the comparison is not made while the refusal
    // set above is in force.
    zarn_loader::ResetControls();
    // RTLD_NOLOAD asks whether the plug-in is still in the process without loading it again. When
    // it is gone, its exported variables cannot be read, and the two fields after keptOpen stay
    // zero.
    void* stillThere = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    outcome.keptOpen = stillThere != nullptr;
    if (stillThere != nullptr) {
        outcome.onModLoadCalls = *static_cast<int*>(dlsym(stillThere, "testPluginOnModLoadCalls"));
        void* zarnAtLoad = *static_cast<void**>(dlsym(stillThere, "testPluginZarnAtLoad"));
        // A pointer that is merely not null would prove too little: it must be the same service
        // that the process gets now.
        outcome.sawZarnAtLoad =
            zarnAtLoad != nullptr && zarnAtLoad == FetchService(kZarnMainServiceKey);
    }
    return outcome;
}

struct Case {
    const char* name;
    std::string path;
    ModLoadStatus status;
    const char* errorMentions;
    bool keptOpen;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name << " (" << c.path << ')';
}

class ModLoading : public ::testing::TestWithParam<Case> {};

TEST_P(ModLoading, LoadsOrSaysWhyNot) {
    const Case& c = GetParam();
    // Capturing by reference works because the forked child has its own copy of the test's memory
    // and finishes the body before it exits.
    const auto outcome = RunInChild<LoadOutcome>([&] { return Load(c.path, false); });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    EXPECT_EQ(outcome->status, c.status);
    EXPECT_NE(std::string(outcome->error.text).find(c.errorMentions), std::string::npos)
        << "error: " << outcome->error.text;
    EXPECT_EQ(outcome->keptOpen, c.keptOpen);
    if (c.status == ModLoadStatus::kLoaded) {
        EXPECT_STREQ(outcome->error.text, "");
        EXPECT_EQ(outcome->onModLoadCalls, 1);
        EXPECT_TRUE(outcome->sawZarnAtLoad);
        EXPECT_STREQ(outcome->identity.text, "org.test.plugin");
        EXPECT_STREQ(outcome->game.text, "com.karvo.game");
    }
}

// The four failing cases stop at different points: the file is absent, it is no library, it lacks
// the entry point, or it wants another game. The last argument turns a case's name into the test
// name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModLoading,
    ::testing::Values(Case{"Loaded", TEST_PLUGIN_PATH, ModLoadStatus::kLoaded, "", true},
                      Case{"NoSuchFile", "/no/such/libPlugin.so", ModLoadStatus::kCannotLoad,
                           "cannot load plug-in /no/such/libPlugin.so", false},
                      Case{"NotALibrary", TEST_PLUGIN_SOURCE_PATH, ModLoadStatus::kCannotLoad,
                           "cannot load", false},
                      Case{"WithoutOnModLoad", TEST_PLUGIN_WITHOUT_ON_MOD_LOAD_PATH,
                           ModLoadStatus::kMissingEntryPoint, "has no entry point OnModLoad",
                           false},
                      Case{"ForAnotherGame", TEST_PLUGIN_OTHER_GAME_PATH, ModLoadStatus::kWrongGame,
                           "needs the game \"com.other.game\", not \"com.karvo.game\"", false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ModLoadingControls, ControlsSetBeforeTheLoadReachThePluginsInitialiser) {
    const auto outcome = RunInChild<LoadOutcome>([] { return Load(TEST_PLUGIN_PATH, true); });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    // Being refused the service does not stop the load: the plug-in starts, but without the
    // pointer.
    EXPECT_EQ(outcome->status, ModLoadStatus::kLoaded);
    EXPECT_FALSE(outcome->sawZarnAtLoad);
}

struct UnloadOutcome {
    bool unloaded;
    ModLoadStatus status;
    bool handleAndIdentityCleared;
    bool stillMapped;  // the dynamic linker still has the plug-in
    bool unloadedAgain;
    bool unloadedRefused;  // a plug-in LoadMod refused
};

TEST(ModUnloading, ClosesAStartedPluginOnceAndNothingElse) {
    const auto outcome = RunInChild<UnloadOutcome>([] {
        UnloadOutcome result{};
        zarn_loader::ModLoadResult mod = zarn_loader::LoadMod(TEST_PLUGIN_PATH, kGamePackage);
        // UnloadMod changes the result it is given, so mod is not const: the status becomes
        // kUnloaded and both pointers become null.
        result.unloaded = zarn_loader::UnloadMod(mod);
        result.status = mod.status;
        result.handleAndIdentityCleared = mod.handle == nullptr && mod.modInfo == nullptr;
        result.stillMapped = dlopen(TEST_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD) != nullptr;
        // The same result a second time must be turned down, as its handle was cleared by the
        // first call.
        result.unloadedAgain = zarn_loader::UnloadMod(mod);
        // A load refused for the wrong game was not started, so there is nothing for UnloadMod to
        // close.
        zarn_loader::ModLoadResult refused =
            zarn_loader::LoadMod(TEST_PLUGIN_OTHER_GAME_PATH, kGamePackage);
        result.unloadedRefused = zarn_loader::UnloadMod(refused);
        return result;
    });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    EXPECT_TRUE(outcome->unloaded);
    EXPECT_EQ(outcome->status, ModLoadStatus::kUnloaded);
    EXPECT_TRUE(outcome->handleAndIdentityCleared);
    EXPECT_FALSE(outcome->stillMapped) << "a plug-in that does not ask to stay is unmapped";
    EXPECT_FALSE(outcome->unloadedAgain);
    EXPECT_FALSE(outcome->unloadedRefused);
}

// The same library again, by its path or through a link, has the handle of the started one:
// it is refused before a second OnModLoad, and the first stays loaded.
struct SecondStartOutcome {
    ModLoadStatus again;
    ModLoadStatus throughLink;
    FixedText<512> error;
    int onModLoadCalls;
    bool firstStillLoaded;
};

TEST(ModLoading, SameLibraryTwiceIsRefusedBeforeItsSecondStart) {
    const auto outcome = RunInChild<SecondStartOutcome>([] {
        SecondStartOutcome result{};
        const TemporaryFolder folder;
        const std::string link = folder.File("libLinkedPlugin.so");
        // The link gives the library a second path. The dynamic linker recognises the same file
        // behind it and returns the handle it already has, so comparing paths would not catch this
        // case.
        symlink(TEST_PLUGIN_PATH, link.c_str());
        zarn_loader::ModLoadResult first = zarn_loader::LoadMod(TEST_PLUGIN_PATH, kGamePackage);
        const zarn_loader::ModLoadResult again =
            zarn_loader::LoadMod(TEST_PLUGIN_PATH, kGamePackage);
        const zarn_loader::ModLoadResult throughLink = zarn_loader::LoadMod(link, kGamePackage);
        unlink(link.c_str());
        result.again = again.status;
        result.throughLink = throughLink.status;
        result.error.Set(throughLink.error);
        // Read through the first handle: a second start would have raised this same counter to 2.
        result.onModLoadCalls = *static_cast<int*>(dlsym(first.handle, "testPluginOnModLoadCalls"));
        result.firstStillLoaded = first.status == ModLoadStatus::kLoaded &&
                                  dlopen(TEST_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD) != nullptr;
        return result;
    });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    EXPECT_EQ(outcome->again, ModLoadStatus::kStartedAlready);
    EXPECT_EQ(outcome->throughLink, ModLoadStatus::kStartedAlready);
    // The message names the path of the first load, not just the link that was tried.
    EXPECT_NE(std::string(outcome->error.text)
                  .find(std::string(" is started already, as ") + TEST_PLUGIN_PATH),
              std::string::npos)
        << outcome->error.text;
    EXPECT_EQ(outcome->onModLoadCalls, 1);
    EXPECT_TRUE(outcome->firstStillLoaded);
}

}  // namespace
