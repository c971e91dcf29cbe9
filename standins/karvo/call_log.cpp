/*
 * Keeps the received calls in order in one shared log, each stamped with the frame count and the
 * game's clock at the moment it is recorded.
 */
#include "call_log.h"

#include "host_exports.h"

#include "karvo_world.h"

#include <utility>

namespace karvo {
namespace {

struct CallLog {
    std::vector<HostCall> calls;
    std::uint64_t frames = 0;
};

// Built on first use: the world's initialiser resets it while the library loads.
CallLog& TheLog() {
    static CallLog log;
    return log;
}

}  // namespace

void RecordCall(CallDetails details) {
    CallLog& log = TheLog();
    log.calls.push_back(HostCall{log.frames, CTimer::m_snTimeInMilliseconds, std::move(details)});
}

void BeginFrame() {
    ++TheLog().frames;
}

void ResetCallLog() {
    TheLog() = CallLog{};
}

std::uint64_t FrameCount() {
    return TheLog().frames;
}

const std::vector<HostCall>& Calls() {
    return TheLog().calls;
}

std::vector<HostCall> TakeCalls() {
    // Leaves an empty list behind but keeps the frame count, which ResetCallLog sets back to zero.
    return std::exchange(TheLog().calls, {});
}

void ClearCalls() {
    TheLog().calls.clear();
}

}  // namespace karvo
