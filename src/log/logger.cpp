#include <orvalis/logger.h>

#include <android/log.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kInitialTag = "Zarn Mod";
// The tag keeps at most this many characters; the byte after them is always NUL.
constexpr std::size_t kTagLimit = sizeof(Logger::szTag) - 1;
// One line is formatted on the stack: no heap, and no buffer shared between threads.
constexpr std::size_t kLineBufferSize = 2048;

void FormatAndWrite(const Logger& self, eLogPrio prio, const char* tag, const char* format,
                    va_list args) {
    char line[kLineBufferSize];
    std::vsnprintf(line, sizeof(line), format, args);
    if (self.pfnOnPrint != nullptr) {
        self.pfnOnPrint(prio, line);
    }
    __android_log_write(static_cast<int>(prio), tag, line);
}

}  // namespace

Logger::Logger()
    : bOutputEnabled(true), pfnOnPrint(nullptr), pfnOnSetTag(nullptr), pfnOnToggleOutput(nullptr) {
    std::strncpy(szTag, kInitialTag, sizeof(szTag));
}

void Logger::ToggleOutput(bool enabled) {
    if (enabled == bOutputEnabled) {
        return;
    }
    bOutputEnabled = enabled;
    if (pfnOnToggleOutput != nullptr) {
        pfnOnToggleOutput(enabled);
    }
}

void Logger::SetTag(const char* tag) {
    // The observer sees the old tag still in place and the new one before any cut.
    if (pfnOnSetTag != nullptr) {
        pfnOnSetTag(szTag, tag);
    }
    std::strncpy(szTag, tag, kTagLimit);
    szTag[kTagLimit] = '\0';
}

void Logger::Print(eLogPrio prio, const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintV(prio, format, args);
    va_end(args);
}

void Logger::PrintV(eLogPrio prio, const char* format, va_list args) {
    if (!bOutputEnabled) {
        return;
    }
    FormatAndWrite(*this, prio, szTag, format, args);
}

void Logger::PrintTag(eLogPrio prio, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintTagV(prio, tag, format, args);
    va_end(args);
}

void Logger::PrintTagV(eLogPrio prio, const char* tag, const char* format, va_list args) {
    if (!bOutputEnabled) {
        return;
    }
    // A caller that names a tag expects its line under that tag; without one, ours.
    FormatAndWrite(*this, prio, tag != nullptr ? tag : szTag, format, args);
}

void Logger::Info(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintV(LOGP_INFO, format, args);
    va_end(args);
}

void Logger::InfoV(const char* format, va_list args) {
    PrintV(LOGP_INFO, format, args);
}

void Logger::Error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintV(LOGP_ERROR, format, args);
    va_end(args);
}

void Logger::ErrorV(const char* format, va_list args) {
    PrintV(LOGP_ERROR, format, args);
}
