// HookFunction of the stand-in loader really redirects the game's per-frame update: the
// hooked entry runs the replacement, the filled pointer runs the original. Each case
// runs in a child process, since a hook stays for the life of the process.
#include "child_process.h"
#include "zarn_fixture.h"

#include "karvo_world.h"
#include "zarn_hookable.h"

#include "host/host_functions.h"
#include "host/host_symbols.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using namespace host_symbols;

GameProcessFn* originalProcess = nullptr;
int replacementRuns = 0;
int secondReplacementRuns = 0;

void Replacement() {
    ++replacementRuns;
    originalProcess();
}

void SecondReplacement() {
    ++secondReplacementRuns;
}

std::uintptr_t GameSymbol(const char* text) {
    return Zarn().GetSymbol(Zarn().GetLibraryHandle(kLibrary), text);
}

// The protection of the page holding the address, as /proc/self/maps shows it ("r-xp").
std::string ProtectionAt(std::uintptr_t address) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long begin = 0;
        unsigned long end = 0;
        char protection[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &begin, &end, protection) == 3 &&
            address >= begin && address < end) {
            return protection;
        }
    }
    return "not mapped";
}

struct HookOutcome {
    std::uintptr_t entry;
    std::uintptr_t original;
    int replacementRuns;
    std::uint64_t framesRun;
    int processCalls;
    FixedText<8> protectionAfter;
};

TEST(ZarnHook, HookedEntryRunsTheReplacementAndTheOriginalRunsTheUpdate) {
    const auto outcome = RunInChild<HookOutcome>([] {
        HookOutcome result{};
        karvo::ResetWorld();
        result.entry = GameSymbol(kGameProcess);
        Zarn().HookFunction(result.entry, reinterpret_cast<void*>(&Replacement),
                            reinterpret_cast<void**>(&originalProcess));
        result.original = reinterpret_cast<std::uintptr_t>(originalProcess);
        karvo::RunFrame();
        karvo::RunFrame();
        result.replacementRuns = replacementRuns;
        result.framesRun = karvo::FrameCount();
        result.processCalls =
            static_cast<int>(karvo::CallsOf<karvo::GameProcessCall>(karvo::Calls()).size());
        result.protectionAfter.Set(ProtectionAt(result.entry));
        return result;
    });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    ASSERT_NE(outcome->entry, 0u);
    EXPECT_EQ(outcome->original, outcome->entry + zarn_loader::kHookPadBytes);
    EXPECT_EQ(outcome->replacementRuns, 2);
    EXPECT_EQ(outcome->framesRun, 2u);
    EXPECT_EQ(outcome->processCalls, 2);
    EXPECT_STREQ(outcome->protectionAfter.text, "r-xp");
}

TEST(ZarnHook, ReplacementThatSkipsTheOriginalStopsTheUpdate) {
    const auto outcome = RunInChild<HookOutcome>([] {
        HookOutcome result{};
        karvo::ResetWorld();
        void* original = nullptr;
        Zarn().HookFunction(GameSymbol(kGameProcess), reinterpret_cast<void*>(&SecondReplacement),
                            &original);
        karvo::RunFrame();
        result.replacementRuns = secondReplacementRuns;
        result.framesRun = karvo::FrameCount();
        return result;
    });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    EXPECT_EQ(outcome->replacementRuns, 1);
    EXPECT_EQ(outcome->framesRun, 0u);
}

struct RefusalOutcome {
    bool pointerUntouched;
    int secondReplacementRuns;
    int firstReplacementRuns;
    std::uint64_t framesRun;
    bool transformStillWorks;
};

// What is refused leaves the code and the caller's pointer as they were.
TEST(ZarnHook, EntriesWithoutThePadAreRefused) {
    const auto outcome = RunInChild<RefusalOutcome>([] {
        RefusalOutcome result{};
        karvo::ResetWorld();
        void* const untouched = reinterpret_cast<void*>(0x1234);
        void* transformOriginal = untouched;
        const std::uintptr_t transform = GameSymbol(kTransformPoint);
        Zarn().HookFunction(transform, reinterpret_cast<void*>(&SecondReplacement),
                            &transformOriginal);

        Zarn().HookFunction(GameSymbol(kGameProcess), reinterpret_cast<void*>(&Replacement),
                            reinterpret_cast<void**>(&originalProcess));
        void* secondOriginal = untouched;
        Zarn().HookFunction(GameSymbol(kGameProcess), reinterpret_cast<void*>(&SecondReplacement),
                            &secondOriginal);
        karvo::RunFrame();

        RwV3d out{};
        reinterpret_cast<TransformPointFn*>(transform)(
            out, CSimpleTransform{{1.0f, 2.0f, 3.0f}, 0.0f}, RwV3d{1.0f, 1.0f, 1.0f});
        result.pointerUntouched = transformOriginal == untouched && secondOriginal == untouched;
        result.secondReplacementRuns = secondReplacementRuns;
        result.firstReplacementRuns = replacementRuns;
        result.framesRun = karvo::FrameCount();
        result.transformStillWorks = out.x == 2.0f && out.y == 3.0f && out.z == 4.0f;
        return result;
    });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    EXPECT_TRUE(outcome->pointerUntouched);
    EXPECT_EQ(outcome->secondReplacementRuns, 0) << "a refused hook ran";
    EXPECT_EQ(outcome->firstReplacementRuns, 1);
    EXPECT_EQ(outcome->framesRun, 1u);
    EXPECT_TRUE(outcome->transformStillWorks);
}

}  // namespace
