// HookFunction of the stand-in loader really redirects the game's per-frame update, an
// entry compiled as any other: the hooked entry runs the replacement, the filled pointer runs
// the original, a second hook runs in front of the first, and the journal keeps them in
// order. Each case runs in a child process, since a hook stays for the life of the process.
#include "child_process.h"
#include "zarn_fixture.h"

#include "hook_journal.h"
#include "karvo_world.h"

#include "host/host_functions.h"
#include "host/host_symbols.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Hooks the game's update in a child process, runs frames and reports what happened to the parent,
// which does the checking. The replacements below record their runs in these globals and may pass
// control on through the pointers that HookFunction fills, so a pointer must be filled before a
// frame runs a replacement that calls it. Each child starts with the counters at zero because the
// parent never runs a replacement. The outcome structs hold numbers and fixed text, and the
// addresses in them are compared with the parent's own, which relies on both processes having the
// same memory layout.
GameProcessFn* originalProcess = nullptr;
GameProcessFn* secondOriginalProcess = nullptr;
int replacementRuns = 0;
int secondReplacementRuns = 0;
// Who ran, in order: 1 the first replacement, 2 the second, 3 the game's update.
int runOrder[8] = {};
int runs = 0;

// Passes control on after recording itself, so the update still runs. In the chained test it is
// reached as the second hook's original instead of from the entry.
void Replacement() {
    ++replacementRuns;
    // The remainder keeps the index within the eight slots, while runs itself goes on counting.
    runOrder[runs++ % 8] = 1;
    originalProcess();
}

// Calls no original, so the update does not take place while this one is hooked in.
void SecondReplacement() {
    ++secondReplacementRuns;
}

// Records itself before passing control on, so its 2 comes ahead of the 1 written by the
// replacement behind it.
void ChainedReplacement() {
    runOrder[runs++ % 8] = 2;
    secondOriginalProcess();
}

// Gives 0 when the library or the symbol is not found, which the first test checks before it
// relies on the rest.
std::uintptr_t GameSymbol(const char* text) {
    return Zarn().GetSymbol(Zarn().GetLibraryHandle(host_symbols::kLibrary), text);
}

// The protection of the page holding the address, as /proc/self/maps shows it ("r-xp").
std::string ProtectionAt(std::uintptr_t address) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long begin = 0;
        unsigned long end = 0;
        // Four permission letters and the terminator, matching the width in %4s.
        char protection[5] = {};
        // The end of a mapping is exclusive: an address equal to it belongs to the next mapping,
        // if there is one.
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
    int journalSize;
    std::uintptr_t journalAddress;
    std::uintptr_t journalReplacement;
    std::uintptr_t journalOriginal;
    FixedText<32> journalFunction;
};

// Two frames through one hook must give two runs of the replacement and two of the update. Fewer
// updates would mean that the original is not reached, and an original equal to the entry would
// call the hook without end.
TEST(ZarnHook, HookedEntryRunsTheReplacementAndTheOriginalRunsTheUpdate) {
    const auto outcome = RunInChild<HookOutcome>([] {
        HookOutcome result{};
        karvo::ResetWorld();
        result.entry = GameSymbol(host_symbols::kGameProcess);
        Zarn().HookFunction(result.entry, reinterpret_cast<void*>(&Replacement),
                            reinterpret_cast<void**>(&originalProcess));
        result.original = reinterpret_cast<std::uintptr_t>(originalProcess);
        karvo::RunFrame();
        karvo::RunFrame();
        result.replacementRuns = replacementRuns;
        result.framesRun = karvo::FrameCount();
        result.processCalls =
            static_cast<int>(karvo::CallsOf<karvo::GameProcessCall>(karvo::Calls()).size());
        // Read after hooking, to show that the page is executable again and was not left writable.
        result.protectionAfter.Set(ProtectionAt(result.entry));
        const auto journal = zarn_loader::HookJournal();
        result.journalSize = static_cast<int>(journal.size());
        // With an empty journal the fields stay zero, and the parent stops at the size check
        // before it compares them.
        if (!journal.empty()) {
            result.journalAddress = journal[0].address;
            result.journalReplacement = journal[0].replacement;
            result.journalOriginal = journal[0].original;
            result.journalFunction.Set(journal[0].function);
        }
        return result;
    });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    ASSERT_NE(outcome->entry, 0u);
    EXPECT_NE(outcome->original, 0u);
    EXPECT_NE(outcome->original, outcome->entry) << "the original must not run the hook again";
    EXPECT_EQ(outcome->replacementRuns, 2);
    EXPECT_EQ(outcome->framesRun, 2u);
    EXPECT_EQ(outcome->processCalls, 2);
    EXPECT_STREQ(outcome->protectionAfter.text, "r-xp");
    ASSERT_EQ(outcome->journalSize, 1);
    EXPECT_EQ(outcome->journalAddress, outcome->entry);
    EXPECT_EQ(outcome->journalReplacement, reinterpret_cast<std::uintptr_t>(&Replacement));
    EXPECT_EQ(outcome->journalOriginal, outcome->original);
    EXPECT_STREQ(outcome->journalFunction.text, "CGame::Process()");
}

TEST(ZarnHook, ReplacementThatSkipsTheOriginalStopsTheUpdate) {
    const auto outcome = RunInChild<HookOutcome>([] {
        HookOutcome result{};
        karvo::ResetWorld();
        // Receives the original, but nothing calls it, so the frame count has to stay at 0.
        void* original = nullptr;
        Zarn().HookFunction(GameSymbol(host_symbols::kGameProcess),
                            reinterpret_cast<void*>(&SecondReplacement), &original);
        karvo::RunFrame();
        result.replacementRuns = secondReplacementRuns;
        result.framesRun = karvo::FrameCount();
        return result;
    });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    EXPECT_EQ(outcome->replacementRuns, 1);
    EXPECT_EQ(outcome->framesRun, 0u);
}

// Holds two journal entries side by side; index 0 is the first hook and index 1 the second.
struct ChainOutcome {
    int runs;
    int order[3];
    std::uint64_t framesRun;
    std::uintptr_t secondOriginal;
    int journalSize;
    int orders[2];
    std::uintptr_t addresses[2];
    std::uintptr_t replacements[2];
    std::uintptr_t originals[2];
};

// One frame goes from the entry to ChainedReplacement, through secondOriginalProcess to
// Replacement, and through originalProcess to the update. That leaves 2, 1 in runOrder, a run
// count of 2 and a single frame.
TEST(ZarnHook, SecondHookOfTheUpdateRunsFirstAndItsOriginalReachesTheFirst) {
    const auto outcome = RunInChild<ChainOutcome>([] {
        ChainOutcome result{};
        karvo::ResetWorld();
        const std::uintptr_t entry = GameSymbol(host_symbols::kGameProcess);
        Zarn().HookFunction(entry, reinterpret_cast<void*>(&Replacement),
                            reinterpret_cast<void**>(&originalProcess));
        // Each hook needs its own pointer: reusing originalProcess would make Replacement call
        // itself.
        Zarn().HookFunction(entry, reinterpret_cast<void*>(&ChainedReplacement),
                            reinterpret_cast<void**>(&secondOriginalProcess));
        karvo::RunFrame();
        result.runs = runs;
        std::memcpy(result.order, runOrder, sizeof result.order);
        result.framesRun = karvo::FrameCount();
        result.secondOriginal = reinterpret_cast<std::uintptr_t>(secondOriginalProcess);
        const auto journal = zarn_loader::HookJournal();
        result.journalSize = static_cast<int>(journal.size());
        for (std::size_t i = 0; i < 2 && i < journal.size(); ++i) {
            result.orders[i] = journal[i].order;
            // Stored as the distance from the entry, so 0 means that the hook was recorded under
            // the address the caller gave.
            result.addresses[i] = journal[i].address - entry;
            result.replacements[i] = journal[i].replacement;
            result.originals[i] = journal[i].original;
        }
        return result;
    });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    ASSERT_EQ(outcome->runs, 2);
    EXPECT_EQ(outcome->order[0], 2) << "the second hook runs first";
    EXPECT_EQ(outcome->order[1], 1);
    EXPECT_EQ(outcome->framesRun, 1u) << "the first hook's original runs the update once";
    EXPECT_EQ(outcome->secondOriginal, reinterpret_cast<std::uintptr_t>(&Replacement));
    ASSERT_EQ(outcome->journalSize, 2);
    EXPECT_EQ(outcome->orders[0], 1);
    EXPECT_EQ(outcome->orders[1], 2);
    EXPECT_EQ(outcome->addresses[0], 0u) << "both hooks are the entry's";
    EXPECT_EQ(outcome->addresses[1], 0u);
    EXPECT_EQ(outcome->replacements[0], reinterpret_cast<std::uintptr_t>(&Replacement));
    EXPECT_EQ(outcome->replacements[1], reinterpret_cast<std::uintptr_t>(&ChainedReplacement));
    EXPECT_EQ(outcome->originals[1], reinterpret_cast<std::uintptr_t>(&Replacement));
}

struct RefusalOutcome {
    bool pointerUntouched;
    int journalSize;
    FixedText<200> message;
};

// What stderr received while the body ran.
template <typename Body>
std::string StandardErrorOf(Body body) {
    // Text already buffered belongs to the old stderr and must leave before the switch.
    std::fflush(stderr);
    int channel[2];
    if (pipe(channel) != 0) {
        return {};
    }
    const int saved = dup(STDERR_FILENO);
    dup2(channel[1], STDERR_FILENO);
    // The duplicate on stderr is now the only write end in this process, so restoring stderr later
    // closes the pipe for writing.
    close(channel[1]);
    body();
    std::fflush(stderr);
    // Replaces the last write end, so the read below sees end of file and does not wait when the
    // body wrote nothing. The body's output stays in the pipe until then and must fit there.
    dup2(saved, STDERR_FILENO);
    close(saved);
    char text[512] = {};
    const ssize_t got = read(channel[0], text, sizeof text - 1);
    close(channel[0]);
    return got > 0 ? std::string(text, static_cast<std::size_t>(got)) : std::string();
}

// Code that no symbol of a loaded library covers has no extent to check: it is refused
// with one line on stderr, the caller's pointer untouched.
TEST(ZarnHook, CodeWithoutASymbolIsRefusedWithALine) {
    const auto outcome = RunInChild<RefusalOutcome>([] {
        RefusalOutcome result{};
        // Anonymous memory belongs to no library, so no symbol can cover it, although it is mapped
        // and executable.
        void* page = mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // A recognisable value that is not null, so that clearing the pointer would also be
        // noticed.
        void* const untouched = reinterpret_cast<void*>(0x1234);
        void* original = untouched;
        result.message.Set(StandardErrorOf([&] {
            Zarn().HookFunction(reinterpret_cast<std::uintptr_t>(page),
                                reinterpret_cast<void*>(&Replacement), &original);
        }));
        result.pointerUntouched = original == untouched;
        result.journalSize = static_cast<int>(zarn_loader::HookJournal().size());
        return result;
    });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    EXPECT_TRUE(outcome->pointerUntouched);
    EXPECT_EQ(outcome->journalSize, 0);
    const std::string message = outcome->message.text;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(message.rfind("libZarn: cannot hook ", 0), 0u) << message;
    EXPECT_NE(message.find("no symbol of a loaded library gives its function's extent\n"),
              std::string::npos)
        << message;
    // The first line break is also the last character, so there is exactly one line and it is
    // complete.
    EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line: " << message;
}

}  // namespace
