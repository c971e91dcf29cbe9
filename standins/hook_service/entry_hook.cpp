/*
 * Redirects a function's entry to a replacement and gives the caller an address that still runs
 * what the entry ran before. HookFunctionAt finds the function's extent and passes it to
 * HookEntry, which holds one lock while it checks the entry against the hooks already made. An
 * entry hooked before goes to Chain, which only changes where its jump leads. Another goes to
 * HookFresh, which decodes, checks and relocates the displaced instructions before it writes the
 * jump. Both then update the shared map of hooked entries and add to the journal.
 */
#include "entry_hook.h"

#include "code_memory.h"
#include "hook_journal.h"
#include "instruction_decoder.h"
#include "native_code.h"

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <mutex>
#include <span>
#include <vector>

namespace zarn_loader {
namespace {

// What the loader keeps of an entry it hooked, so that a second hook chains through it.
struct HookedEntry {
    // Set by the first hook and left alone by later ones. It can exceed kEntryJumpBytes, because
    // only whole instructions are displaced.
    std::size_t displacedBytes = 0;
    std::uintptr_t replacement = 0;  // where the entry's jump leads now
    int hooks = 0;
    std::string function;
};

// HookEntry takes this lock; the helpers below that use HookedEntries do not, and rely on being
// called under it.
std::mutex& HookLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::uintptr_t, HookedEntry>& HookedEntries() {
    static std::map<std::uintptr_t, HookedEntry> entries;
    return entries;
}

HookResult Refused(std::string reason) {
    return {0, std::move(reason)};
}

std::span<const unsigned char> CodeAt(std::uintptr_t address, std::size_t bytes) {
    return {reinterpret_cast<const unsigned char*>(address), bytes};
}

// The unsigned difference wraps and the cast makes it negative: address 0xff8 with entry 0x1000
// gives -8, which OffsetText prints as "-0x8".
std::int64_t From(std::uintptr_t address, std::uintptr_t entry) {
    return static_cast<std::int64_t>(address - entry);
}

// The instructions the jump overwrites, whole: from the entry to the first boundary at or
// behind the jump's end. Empty with a refusal when they cannot be had.
struct Displaced {
    Disassembly disassembly;
    std::size_t count = 0;
    std::size_t bytes = 0;
    std::string refusal;
};

Displaced DecodeDisplaced(const InstructionDecoder& decoder, std::uintptr_t entry,
                          std::size_t available) {
    Displaced displaced;
    // An instruction has at least one byte, so kEntryJumpBytes instructions are enough to cover
    // the jump.
    displaced.disassembly = decoder.Decode(CodeAt(entry, available), entry, kEntryJumpBytes);
    for (const cs_insn& instruction : displaced.disassembly.Instructions()) {
        if (displaced.bytes >= kEntryJumpBytes) {
            break;
        }
        // With a 14-byte jump and instructions of 4, 4, 3 and 5 bytes the sum goes 4, 8, 11, 16,
        // and the loop ends with count 4 and bytes 16.
        displaced.bytes += instruction.size;
        ++displaced.count;
    }
    if (displaced.bytes < kEntryJumpBytes) {
        // Two ways to come up short: the function ended after whole instructions, or decoding
        // stopped before its end.
        displaced.refusal = displaced.bytes == available
                                ? "it is " + std::to_string(available) +
                                      " bytes long, too short for the " +
                                      std::to_string(kEntryJumpBytes) + "-byte jump"
                                : "Capstone cannot decode the instruction at " +
                                      OffsetText(static_cast<std::int64_t>(displaced.bytes));
    }
    return displaced;
}

// The function's code as it runs now, in pieces: the bytes an earlier hook displaced hold
// its jump, whose address is no instruction, so they are left out of a scan.
std::vector<std::span<const unsigned char>> LiveCode(const FunctionExtent& function) {
    std::vector<std::span<const unsigned char>> pieces;
    const std::uintptr_t end = function.begin + function.size;
    std::uintptr_t from = function.begin;
    // The map is ordered by address, so the pieces come out in ascending order without overlap.
    for (auto hooked = HookedEntries().lower_bound(function.begin);
         hooked != HookedEntries().end() && hooked->first < end; ++hooked) {
        if (hooked->first > from) {
            pieces.push_back(CodeAt(from, hooked->first - from));
        }
        // For a function from 0x1000 to 0x1040 whose entry displaced 16 bytes, the scan resumes at
        // 0x1010. The min keeps it from passing the function's end.
        from = std::max(from, std::min(end, hooked->first + hooked->second.displacedBytes));
    }
    if (from < end) {
        pieces.push_back(CodeAt(from, end - from));
    }
    return pieces;
}

// A branch from the rest of the function into the displaced bytes would land in the middle
// of the jump. A branch to the entry itself is a call of the hooked function.
std::string FindBranchBack(const FunctionExtent& function, std::uintptr_t entry,
                           std::size_t displacedBytes) {
    // Data or padding between the instructions must not end the scan, or branches behind it would
    // go unseen.
    const InstructionDecoder scanner(true);
    for (const std::span<const unsigned char> piece : LiveCode(function)) {
        const auto begin = reinterpret_cast<std::uintptr_t>(piece.data());
        const Disassembly code = scanner.Decode(piece, begin);
        for (const cs_insn& instruction : code.Instructions()) {
            // These instructions will run from the trampoline, and RelocateDisplaced takes care of
            // their branches.
            if (instruction.address >= entry && instruction.address < entry + displacedBytes) {
                continue;
            }
            const auto target = DirectBranchTarget(instruction);
            // With entry 0x1000 and 16 displaced bytes, targets 0x1001 to 0x100f are refused;
            // 0x1010 is the first instruction left in place.
            if (target && *target > entry && *target < entry + displacedBytes) {
                return "the instruction at " + OffsetText(From(instruction.address, entry)) +
                       " branches back to " + OffsetText(From(*target, entry)) + ", into the " +
                       std::to_string(displacedBytes) + " bytes the jump displaces";
            }
        }
    }
    return {};
}

// An entry hooked already whose jump the new one would displace (hooking f + 4, then f).
std::string FindHookedEntryInside(std::uintptr_t entry, std::size_t displacedBytes) {
    for (const auto& [hookedEntry, hooked] : HookedEntries()) {
        if (hookedEntry > entry && hookedEntry < entry + displacedBytes) {
            return "its " + std::to_string(displacedBytes) + " displaced bytes cover " +
                   OffsetText(From(hookedEntry, entry)) + ", the entry of the hook of " +
                   hooked.function;
        }
    }
    return {};
}

HookResult Chain(std::uintptr_t entry, HookedEntry& hooked, std::uintptr_t replacement) {
    // After a first hook A with trampoline T, a second hook B is given A as its original, so a
    // call runs B, then A, then T. The trampoline and the displaced bytes stay as they are.
    const std::uintptr_t previous = hooked.replacement;
    if (replacement == previous) {
        // Its original would be itself: every call would recurse until the stack ends.
        return Refused("its replacement is the function its entry runs already");
    }
    const auto* word = reinterpret_cast<const unsigned char*>(&replacement);
    // Only the address inside the existing jump is replaced; its instructions stay.
    if (!OverwriteCode(entry + kEntryJumpTargetOffset, {word, sizeof replacement})) {
        return Refused("its code cannot be made writable");
    }
    // Recorded only once the write has succeeded, so that a refusal leaves the entry's record
    // matching its code.
    hooked.replacement = replacement;
    ++hooked.hooks;
    AddToHookJournal({entry, replacement, previous, hooked.hooks, hooked.function});
    return {previous, {}};
}

HookResult HookFresh(std::uintptr_t entry, std::uintptr_t replacement,
                     const FunctionExtent& function) {
    const InstructionDecoder decoder(false);
    if (!decoder.IsOpen()) {
        return Refused("Capstone cannot be opened");
    }
    // At least 1, because HookEntry has checked that the entry lies inside the function.
    const std::size_t available = function.begin + function.size - entry;
    const Displaced displaced = DecodeDisplaced(decoder, entry, available);
    if (!displaced.refusal.empty()) {
        return Refused(displaced.refusal);
    }
    const std::span<const cs_insn> instructions =
        displaced.disassembly.Instructions().first(displaced.count);
    // All three checks run before memory is mapped, and the first refusal found is reported. The
    // middle one looks only at the jump's own bytes, since displaced bytes behind them keep their
    // content.
    for (std::string refusal :
         {FindHookedEntryInside(entry, displaced.bytes),
          FindReferenceIntoJump(instructions, entry, kEntryJumpBytes, PcRelativeData),
          FindBranchBack(function, entry, displaced.bytes)}) {
        if (!refusal.empty()) {
            return Refused(refusal);
        }
    }
    const auto pageBytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t trampoline = MapNear(entry, kTrampolineReach, pageBytes);
    if (trampoline == 0) {
        return Refused("no memory for its trampoline can be had within reach of the entry");
    }
    // Relocation needs the trampoline's final address, because PC-relative distances are worked
    // out from it; hence the mapping comes first.
    const RelocatedCode relocated =
        RelocateDisplaced(instructions, entry, displaced.bytes, trampoline);
    std::string refusal = relocated.refusal;
    if (refusal.empty() && relocated.code.size() > pageBytes) {
        refusal = "its trampoline does not fit in a page";
    }
    if (refusal.empty()) {
        std::copy(relocated.code.begin(), relocated.code.end(),
                  reinterpret_cast<unsigned char*>(trampoline));
        // The order matters: a call may arrive as soon as the entry holds the jump, so the
        // trampoline must be filled and executable by then.
        if (!MakeExecutable(trampoline, pageBytes)) {
            refusal = "its trampoline cannot be made executable";
        } else if (!OverwriteCode(entry, EntryJump(replacement))) {
            refusal = "its code cannot be made writable";
        }
    }
    // Every refusal that gets here left the entry unwritten, so nothing leads to the page and it
    // can be unmapped.
    if (!refusal.empty()) {
        Unmap(trampoline, pageBytes);
        return Refused(refusal);
    }
    // From here on the page stays mapped, because the caller's original pointer leads into it.
    HookedEntries()[entry] = {displaced.bytes, replacement, 1, function.name};
    AddToHookJournal({entry, replacement, trampoline, 1, function.name});
    return {trampoline, {}};
}

}  // namespace

HookResult HookEntry(std::uintptr_t entry, std::uintptr_t replacement,
                     const FunctionExtent& function) {
    if (entry == 0 || replacement == 0) {
        return Refused("no entry or no replacement was given");
    }
    if (entry < function.begin || entry >= function.begin + function.size) {
        return Refused("the entry lies outside its function");
    }
    // Held until the hook is made and journalled, so that two threads cannot displace the same
    // bytes and the journal keeps the order of the hooks.
    std::lock_guard guard(HookLock());
    auto& entries = HookedEntries();
    if (auto hooked = entries.find(entry); hooked != entries.end()) {
        return Chain(entry, hooked->second, replacement);
    }
    // If the hook of f displaced 16 bytes, a hook at f + 4 is refused here: it would write into
    // the first hook's jump.
    for (const auto& [hookedEntry, hooked] : entries) {
        if (entry > hookedEntry && entry < hookedEntry + hooked.displacedBytes) {
            return Refused("it lies in the bytes that the hook of " + hooked.function +
                           " displaced");
        }
    }
    // Before decoding: the jump of a hook inside the bytes is no code to decode.
    if (std::string inside = FindHookedEntryInside(entry, kEntryJumpBytes); !inside.empty()) {
        return Refused(inside);
    }
    return HookFresh(entry, replacement, function);
}

void HookFunctionAt(std::uintptr_t address, void* replacement, void** original) {
    const std::optional<FunctionExtent> function = FunctionAt(address);
    HookResult result;
    if (!function) {
        result = Refused("no symbol of a loaded library gives its function's extent");
    } else {
        result = HookEntry(address, reinterpret_cast<std::uintptr_t>(replacement), *function);
    }
    if (!result.refusal.empty()) {
        std::fprintf(stderr, "libZarn: cannot hook %s at %#" PRIxPTR ": %s\n",
                     function ? function->name.c_str() : "the function", address,
                     result.refusal.c_str());
        return;
    }
    // Null is accepted, for a caller that does not want the original.
    if (original != nullptr) {
        *original = reinterpret_cast<void*>(result.original);
    }
}

}  // namespace zarn_loader
