// orvalis::Hook over the stand-in loader: a hook of the game's update runs the replacement
// and gives the original back; a refused hook says so and leaves the caller's pointer as it
// was. Each case in a child process, since a hook stays for the life of the process.
#include <orvalis/hook.h>
#include <orvalis/host_records.h>

#include "child_process.h"

#include <dlfcn.h>
#include <sys/mman.h>

#include <cstdint>

namespace {

GameProcessFn* originalProcess = nullptr;
int replacementRuns = 0;

void Replacement() {
    ++replacementRuns;
    originalProcess();
}

// The loader is in the process before any plug-in, as the game's loader is.
void LoadTheLoader() {
    ASSERT_NE(dlopen(ZARN_LIBRARY_PATH, RTLD_NOW | RTLD_GLOBAL), nullptr) << dlerror();
}

struct HookOutcome {
    bool hooked;
    bool originalSet;
    int runs;
};

TEST(HookHelper, HooksTheGamesUpdateAndGivesTheOriginalBack) {
    const auto outcome = RunInChild<HookOutcome>([] {
        LoadTheLoader();
        zarn_services::IZarn* loader = orvalis::LoaderService();
        if (loader == nullptr) {
            return HookOutcome{};
        }
        const std::uintptr_t update =
            loader->GetSymbol(loader->GetLibraryHandle("libKARVO.so"), "_ZN5CGame7ProcessEv");
        HookOutcome result{};
        result.hooked = orvalis::Hook(update, &Replacement, &originalProcess);
        result.originalSet = originalProcess != nullptr;
        CGame::Process();
        CGame::Process();
        result.runs = replacementRuns;
        return result;
    });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    EXPECT_TRUE(outcome->hooked);
    EXPECT_TRUE(outcome->originalSet);
    EXPECT_EQ(outcome->runs, 2);
}

struct RefusalOutcome {
    bool hooked;
    bool originalKept;
};

TEST(HookHelper, SaysARefusedHookAndKeepsTheOriginalPointer) {
    const auto outcome = RunInChild<RefusalOutcome>([] {
        LoadTheLoader();
        // Code that no symbol of a loaded library covers: the loader refuses to hook it.
        void* page = mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        auto* const kept = reinterpret_cast<GameProcessFn*>(0x1234);
        GameProcessFn* original = kept;
        RefusalOutcome result{};
        result.hooked =
            orvalis::Hook(reinterpret_cast<std::uintptr_t>(page), &Replacement, &original);
        result.originalKept = original == kept;
        return result;
    });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    EXPECT_FALSE(outcome->hooked);
    EXPECT_TRUE(outcome->originalKept);
}

}  // namespace
