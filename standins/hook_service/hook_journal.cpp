/*
 * Keeps one process-wide list of hook records behind a mutex. HookJournal returns a copy made
 * under the lock, so later hooks do not disturb a reader.
 */
#include "hook_journal.h"

#include <mutex>

namespace zarn_loader {
namespace {

std::mutex& JournalLock() {
    static std::mutex lock;
    return lock;
}

std::vector<HookRecord>& Journal() {
    static std::vector<HookRecord> journal;
    return journal;
}

}  // namespace

std::vector<HookRecord> HookJournal() {
    std::lock_guard guard(JournalLock());
    return Journal();
}

void AddToHookJournal(HookRecord record) {
    std::lock_guard guard(JournalLock());
    Journal().push_back(std::move(record));
}

}  // namespace zarn_loader
