/*
 * Keeps the calls made to both loader services in one vector, so that their order relative to each
 * other survives. The readers return copies, which later calls and clearing leave unchanged.
 */
#include "call_journal.h"

#include <utility>

namespace zarn_loader {
namespace {

std::vector<LoaderCall>& Journal() {
    // Built on first use, so a call made during another library's static initialisation already
    // finds it.
    static std::vector<LoaderCall> journal;
    return journal;
}

}  // namespace

void AddToJournal(ConfigCall call) {
    Journal().push_back(std::move(call));
}

void AddToJournal(ZarnCall call) {
    Journal().push_back(std::move(call));
}

std::vector<LoaderCall> LoaderCalls() {
    return Journal();
}

std::vector<ConfigCall> ConfigCalls() {
    std::vector<ConfigCall> calls;
    for (const LoaderCall& call : Journal()) {
        // Skips the ZarnCall entries and keeps the others in their order.
        if (const auto* config = std::get_if<ConfigCall>(&call)) {
            calls.push_back(*config);
        }
    }
    return calls;
}

void ClearConfigCalls() {
    Journal().clear();
}

}  // namespace zarn_loader
