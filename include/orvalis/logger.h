// Formatted lines to the Android log under a short tag. Stable within a major version.
// No lock guards the logger: lines may come from any thread, but set the tag, the switch
// and the callbacks only where no line is being written.
#pragma once

#include <orvalis/abi_guard.h>
#include <orvalis/export.h>

#include <cstdarg>
#include <cstddef>

// Android log priorities, passed to the log unchanged.
enum eLogPrio : int {
    LOGP_UNKNOWN = 0,
    LOGP_DEFAULT = 1,
    LOGP_VERBOSE = 2,
    LOGP_DEBUG = 3,
    LOGP_INFO = 4,
    LOGP_WARN = 5,
    LOGP_ERROR = 6,
    LOGP_FATAL = 7,
    LOGP_SILENT = 8,
};
static_assert(sizeof(eLogPrio) == 4);

// Every print formats with printf rules into a 2048-byte stack buffer (longer text is cut)
// and writes it as one line, unless the output is switched off.
class ORVALIS_EXPORT Logger {
public:
    Logger();  // tag "Zarn Mod", output on, no callbacks

    void ToggleOutput(bool enabled);  // sets the switch; the callback sees only a change
    void SetTag(const char* tag);     // keeps at most 30 characters

    void Print(eLogPrio prio, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void PrintV(eLogPrio prio, const char* format, va_list args);
    // Under the tag given (szTag when it is null), leaving szTag as it is.
    void PrintTag(eLogPrio prio, const char* tag, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void PrintTagV(eLogPrio prio, const char* tag, const char* format, va_list args);
    // Info and Error print at LOGP_INFO and LOGP_ERROR.
    void Info(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void InfoV(const char* format, va_list args);
    void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ErrorV(const char* format, va_list args);

    char szTag[31];       // the tag of every line, "Orvalis" once OnModLoad has run
    bool bOutputEnabled;  // false: every print returns at once
    // Optional observers, null until someone sets them; one slot each, so keep and call
    // the one you replace. pfnOnPrint sees each formatted line before it is written.
    void (*pfnOnPrint)(eLogPrio prio, const char* text);
    void (*pfnOnSetTag)(const char* oldTag, const char* newTag);  // before the change
    void (*pfnOnToggleOutput)(bool enabled);                      // after a change
};
static_assert(offsetof(Logger, szTag) == 0);
static_assert(offsetof(Logger, bOutputEnabled) == 31);
static_assert(offsetof(Logger, pfnOnPrint) == 32);
static_assert(offsetof(Logger, pfnOnSetTag) == 40);
static_assert(offsetof(Logger, pfnOnToggleOutput) == 48);
static_assert(sizeof(Logger) == 56);

// Orvalis's one logger; the pointer never changes.
ORVALIS_EXPORT extern Logger* logger;
