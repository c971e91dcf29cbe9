// Formatted lines to the Android log under a short tag.
#pragma once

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

class ORVALIS_EXPORT Logger {
public:
    Logger();

    void ToggleOutput(bool enabled);
    void SetTag(const char* tag);

    void Print(eLogPrio prio, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void PrintV(eLogPrio prio, const char* format, va_list args);
    void PrintTag(eLogPrio prio, const char* tag, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void PrintTagV(eLogPrio prio, const char* tag, const char* format, va_list args);
    void Info(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void InfoV(const char* format, va_list args);
    void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ErrorV(const char* format, va_list args);

    char szTag[31];
    bool bOutputEnabled;
    void (*pfnOnPrint)(eLogPrio prio, const char* text);
    void (*pfnOnSetTag)(const char* oldTag, const char* newTag);
    void (*pfnOnToggleOutput)(bool enabled);
};
static_assert(offsetof(Logger, szTag) == 0);
static_assert(offsetof(Logger, bOutputEnabled) == 31);
static_assert(offsetof(Logger, pfnOnPrint) == 32);
static_assert(offsetof(Logger, pfnOnSetTag) == 40);
static_assert(offsetof(Logger, pfnOnToggleOutput) == 48);
static_assert(sizeof(Logger) == 56);

ORVALIS_EXPORT extern Logger* logger;
