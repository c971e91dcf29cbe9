#include <orvalis/logger.h>

Logger::Logger() : szTag{}, bOutputEnabled(true), pfnOnPrint(nullptr), pfnOnSetTag(nullptr), pfnOnToggleOutput(nullptr) {}
void Logger::ToggleOutput(bool) {}
void Logger::SetTag(const char*) {}
void Logger::Print(eLogPrio, const char*, ...) {}
void Logger::PrintV(eLogPrio, const char*, va_list) {}
void Logger::PrintTag(eLogPrio, const char*, const char*, ...) {}
void Logger::PrintTagV(eLogPrio, const char*, const char*, va_list) {}
void Logger::Info(const char*, ...) {}
void Logger::InfoV(const char*, va_list) {}
void Logger::Error(const char*, ...) {}
void Logger::ErrorV(const char*, va_list) {}
