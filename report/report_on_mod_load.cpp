// The report's one start: it finds Orvalis, and says in a line or a few what Orvalis made
// of the player's settings. No hook, no thread, nothing per frame.
#include "orvalis_link.h"
#include "report_export.h"
#include "setting_lines.h"

#include <android/log.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kKnownMajor = 1;
constexpr const char* kOrvalisTag = "Orvalis";
// The logger's tag until Orvalis's OnModLoad has run.
constexpr const char* kInitialLoggerTag = "Zarn Mod";
// Without Orvalis's logger the report writes to the Android log itself, under this tag.
constexpr const char* kOwnTag = "OrvalisReport";

bool g_started = false;

// Drops the reference the lookup took once the report is done; the loader keeps Orvalis.
class LinkRelease {
public:
    explicit LinkRelease(void* handle) : handle_(handle) {}
    ~LinkRelease() {
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }
    LinkRelease(const LinkRelease&) = delete;
    LinkRelease& operator=(const LinkRelease&) = delete;

private:
    void* handle_;
};

void WriteOwn(const char* text) {
    __android_log_write(ANDROID_LOG_WARN, kOwnTag, text);
}

void Write(const report::OrvalisLink& orvalis, eLogPrio priority, const char* text) {
    orvalis.printTag(orvalis.logger, priority, kOrvalisTag, "%s", text);
}

// Every item of major version 1 the report relies on is there.
bool IsKnownOrvalis(const report::OrvalisLink& orvalis) {
    return orvalis.modinfo != nullptr && orvalis.modinfo->nMajor == kKnownMajor &&
           orvalis.logger != nullptr && orvalis.printTag != nullptr && orvalis.cfg != nullptr;
}

void ReportOtherOrvalis(const report::OrvalisLink& orvalis) {
    char line[160];
    if (orvalis.modinfo == nullptr) {
        std::snprintf(line, sizeof line,
                      "libOrvalis64.so is loaded but tells no version: Orvalis Report reads "
                      "Orvalis %d.x only, and checks nothing",
                      kKnownMajor);
    } else {
        std::snprintf(line, sizeof line,
                      "Orvalis %.23s is loaded: Orvalis Report reads Orvalis %d.x only, and "
                      "checks nothing",
                      orvalis.modinfo->szVersion, kKnownMajor);
    }
    WriteOwn(line);
}

void ReportInactive(const report::OrvalisLink& orvalis) {
    if (std::strcmp(orvalis.logger->szTag, kInitialLoggerTag) == 0) {
        Write(orvalis, LOGP_WARN,
              "Orvalis Report started before Orvalis: load it after Orvalis to check the "
              "settings");
        return;
    }
    char line[80];
    std::snprintf(line, sizeof line, "Orvalis %.23s is loaded but inactive",
                  orvalis.modinfo->szVersion);
    Write(orvalis, LOGP_INFO, line);
}

}  // namespace

extern "C" REPORT_EXPORT void OnModLoad() {
    if (g_started) {
        return;
    }
    g_started = true;

    const report::OrvalisLink orvalis = report::FindOrvalis();
    const LinkRelease release(orvalis.handle);
    if (orvalis.handle == nullptr) {
        WriteOwn(
            "Orvalis is not loaded before Orvalis Report: install libOrvalis64.so and load "
            "the report after it to check the settings");
        return;
    }
    if (!IsKnownOrvalis(orvalis)) {
        ReportOtherOrvalis(orvalis);
        return;
    }
    if (!orvalis.hookInPlace) {
        ReportInactive(orvalis);
        return;
    }
    if (!orvalis.cfg->bInitialized || orvalis.cfg->pService == nullptr) {
        Write(orvalis, LOGP_INFO, "Orvalis runs on its built-in settings");
        return;
    }
    for (const report::ReportLine& line : report::SettingsLines(orvalis)) {
        Write(orvalis, line.priority, line.text.c_str());
    }
}
