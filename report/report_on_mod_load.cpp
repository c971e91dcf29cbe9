// The report's start: it finds Orvalis, or else looks again once at the game's first
// frame, and says what Orvalis made of the player's settings, in the log and in its own
// configuration OrvalisReport. No thread; after that one look, nothing per frame.
#include "first_frame.h"
#include "orvalis_link.h"
#include "report_export.h"
#include "report_file.h"
#include "setting_lines.h"

#include <android/log.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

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

void WriteOwn(const std::string& text) {
    __android_log_write(ANDROID_LOG_WARN, kOwnTag, text.c_str());
}

void Write(const report::OrvalisLink& orvalis, eLogPrio priority, const std::string& text) {
    orvalis.printTag(orvalis.logger, priority, kOrvalisTag, "%s", text.c_str());
}

// Every item of major version 1 the report relies on is there.
bool IsKnownOrvalis(const report::OrvalisLink& orvalis) {
    return orvalis.modinfo != nullptr && orvalis.modinfo->nMajor == kKnownMajor &&
           orvalis.logger != nullptr && orvalis.printTag != nullptr && orvalis.cfg != nullptr;
}

// Loaded, and its OnModLoad has run: it has tagged its logger.
bool HasStarted(const report::OrvalisLink& orvalis) {
    return orvalis.handle != nullptr && IsKnownOrvalis(orvalis) &&
           std::strcmp(orvalis.logger->szTag, kInitialLoggerTag) != 0;
}

std::string OtherOrvalis(const report::OrvalisLink& orvalis) {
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
    return line;
}

std::string Inactive(const report::OrvalisLink& orvalis) {
    char line[80];
    std::snprintf(line, sizeof line, "Orvalis %.23s is loaded but inactive",
                  orvalis.modinfo->szVersion);
    return line;
}

// What the report finds of Orvalis now, said in the log.
report::Findings Look(const report::OrvalisLink& orvalis, const std::string& notFoundNote) {
    if (orvalis.handle == nullptr) {
        const report::Findings findings = report::NotChecked(
            LOGP_WARN,
            "Orvalis is not loaded: install libOrvalis64.so in the mod loader's plug-in folder "
            "to check the settings" +
                notFoundNote);
        WriteOwn(findings.status);
        return findings;
    }
    if (!IsKnownOrvalis(orvalis)) {
        const report::Findings findings = report::NotChecked(LOGP_WARN, OtherOrvalis(orvalis));
        WriteOwn(findings.status);
        return findings;
    }
    if (!HasStarted(orvalis)) {
        const report::Findings findings = report::NotChecked(
            LOGP_WARN,
            "Orvalis is loaded but the mod loader has not started it: it checks nothing of the "
            "settings" +
                notFoundNote);
        WriteOwn(findings.status);
        return findings;
    }
    if (!orvalis.hookInPlace) {
        const report::Findings findings =
            report::NotChecked(LOGP_INFO, Inactive(orvalis) + ": its own line above says why");
        Write(orvalis, LOGP_INFO, Inactive(orvalis));
        return findings;
    }
    if (!orvalis.cfg->bInitialized || orvalis.cfg->pService == nullptr) {
        const char* line = "Orvalis runs on its built-in settings";
        Write(orvalis, LOGP_INFO, line);
        return report::NotChecked(LOGP_INFO,
                                  std::string(line) + ": the mod loader offers no configuration");
    }
    const report::Findings findings = report::CheckedSettings(orvalis);
    Write(orvalis, findings.priority, findings.status);
    for (const report::SettingFinding& setting : findings.settings) {
        if (setting.needsALook) {
            Write(orvalis, LOGP_WARN, setting.lookLine);
        }
    }
    return findings;
}

void LookAndKeep(const std::string& notFoundNote) {
    const report::OrvalisLink orvalis = report::FindOrvalis();
    const LinkRelease release(orvalis.handle);
    if (auto why = report::WriteReportFile(Look(orvalis, notFoundNote))) {
        WriteOwn("Orvalis Report cannot keep its findings in OrvalisReport: " + *why);
    }
}

void LookAgain() {
    LookAndKeep(" (looked again at the game's first frame)");
}

}  // namespace

extern "C" REPORT_EXPORT void OnModLoad() {
    if (g_started) {
        return;
    }
    g_started = true;
    bool lookNow = false;
    {
        const report::OrvalisLink orvalis = report::FindOrvalis();
        const LinkRelease release(orvalis.handle);
        // Another version stays another version: no reason to wait for it.
        lookNow = HasStarted(orvalis) || (orvalis.handle != nullptr && !IsKnownOrvalis(orvalis));
    }
    if (lookNow) {
        LookAndKeep("");
        return;
    }
    // The loader starts Orvalis later, or has not loaded it yet: look again at the first frame.
    if (auto why = report::LookAtFirstFrame(&LookAgain)) {
        LookAndKeep(" (no second look at the first frame: " + *why + ")");
    }
}
