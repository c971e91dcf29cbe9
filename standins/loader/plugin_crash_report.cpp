/*
 * Catches fatal signals and, when a plug-in can be blamed, writes one line to stderr naming it.
 * PluginEntryCall publishes which entry point is running; without one, the handler looks up the
 * plug-in that owns the crashing instruction. Afterwards the earlier signal action is restored and
 * the signal takes its course. Since the handler may interrupt anything, it builds its line in a
 * fixed buffer and prints with write.
 */
#include "plugin_crash_report.h"

#include "started_plugins.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace zarn_loader {
namespace {

struct ReportedSignal {
    int number;
    const char* text;
};

constexpr ReportedSignal kSignals[] = {
    {SIGSEGV, "SIGSEGV, a bad memory access"},
    {SIGBUS, "SIGBUS, a bad memory access"},
    {SIGILL, "SIGILL, an illegal instruction"},
    {SIGFPE, "SIGFPE, an arithmetic fault"},
    {SIGABRT, "SIGABRT, an abort"},
};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
// Enough for a stack overflow's handler, which runs on a stack of its own.
constexpr std::size_t kHandlerStackBytes = 64 * 1024;

// Entry i is the action that kSignals[i] had before, so both arrays must keep the same order.
struct sigaction g_previous[kSignalCount];
std::atomic<const char*> g_callPath{nullptr};
std::atomic<const char*> g_callEntryPoint{nullptr};
alignas(16) unsigned char g_handlerStack[kHandlerStackBytes];

// A line built without allocation, for the signal handler.
class Line {
public:
    Line& operator<<(const char* text) {
        // Stops at 1023 characters, which keeps the last byte free for the line break that Write
        // adds. Longer text is cut off.
        while (*text != '\0' && length_ < sizeof text_ - 1) {
            text_[length_++] = *text++;
        }
        return *this;
    }
    void Write() {
        text_[length_++] = '\n';
        const char* at = text_;
        std::size_t left = length_;
        while (left > 0) {
            // write may take only part of the line, so the loop sends the rest. On an error it
            // gives up, as there is nowhere left to report to.
            const ssize_t written = write(STDERR_FILENO, at, left);
            if (written <= 0) {
                return;
            }
            at += written;
            left -= static_cast<std::size_t>(written);
        }
    }

private:
    char text_[1024];
    std::size_t length_ = 0;
};

std::uintptr_t ProgramCounter(void* context) {
    const auto* machine = &static_cast<ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(machine->gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(machine->pc);
#else
    // On other processors the address is unknown, and 0 is looked up instead.
    return 0;
#endif
}

void Report(int number, siginfo_t* info, void* context) {
    std::size_t index = 0;
    // Stops at the last entry at the latest, so the index stays valid for both arrays.
    while (index + 1 < kSignalCount && kSignals[index].number != number) {
        ++index;
    }
    const char* path = g_callPath.load();
    const char* owner = StartedPluginAt(ProgramCounter(context));
    // A running entry point takes precedence over the owner of the address, so a crash in a
    // library that the plug-in called is still put down to it. With neither known, nothing is
    // printed.
    if (path != nullptr) {
        (Line() << "libZarn: plug-in " << path << " crashed in its " << g_callEntryPoint.load()
                << " (" << kSignals[index].text << ")")
            .Write();
    } else if (owner != nullptr) {
        (Line() << "libZarn: plug-in " << owner
                << " crashed in its own code after its start, in a hook or a function it gave the "
                   "game ("
                << kSignals[index].text << ")")
            .Write();
    }
    // Dies as it would have: a signal sent is sent again; a fault happens again on return.
    sigaction(number, &g_previous[index], nullptr);
    // Codes of 0 or below mark signals sent by a process, as abort does, which would not recur by
    // themselves. The signal is blocked while its handler runs, so the raised one arrives on
    // return and meets the restored action.
    if (info->si_code <= 0) {
        raise(number);
    }
}

}  // namespace

void InstallPluginCrashReport() {
    static std::atomic<bool> installed{false};
    // The exchange lets exactly one caller through, even among threads. A second installation
    // would store Report itself as the previous action.
    if (installed.exchange(true)) {
        return;
    }
    // A stack overflow leaves no stack to report on: the handler gets one of its own, unless
    // one is set already (a sanitizer's).
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t own{};
        own.ss_sp = g_handlerStack;
        own.ss_size = sizeof g_handlerStack;
        sigaltstack(&own, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = Report;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        sigaction(kSignals[i].number, &action, &g_previous[i]);
    }
}

PluginEntryCall::PluginEntryCall(const char* path, const char* entryPoint) {
    // The path goes in last, because the handler takes a non-null path as the sign that the entry
    // point is set too.
    g_callEntryPoint.store(entryPoint);
    g_callPath.store(path);
}

PluginEntryCall::~PluginEntryCall() {
    // Clears the path rather than restoring an earlier one, so these objects must not be nested.
    g_callPath.store(nullptr);
}

}  // namespace zarn_loader
