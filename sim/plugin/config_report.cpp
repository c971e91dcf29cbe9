/*
 * Sums up a list of configuration calls as one state and puts that state into words. ReportConfig
 * goes through the calls in order: the first load settles the file's name and whether it existed,
 * and the saves after it under the same name settle the rest. ConfigReportText and IsConfigFault
 * work from the finished report alone.
 */
#include "config_report.h"

namespace sim {
namespace {

constexpr const char* kLoadConfig = "LoadConfig";
constexpr const char* kSaveConfig = "SaveConfig";

using zarn_loader::FileOutcome;

}  // namespace

ConfigReport ReportConfig(const std::vector<zarn_loader::ConfigCall>& calls) {
    ConfigReport report;
    bool loaded = false;
    bool saved = false;
    std::string saveFailure;
    std::string saveRemedy;
    for (const zarn_loader::ConfigCall& call : calls) {
        // Only the first load counts; later ones match neither branch and are ignored.
        if (call.operation == kLoadConfig && !loaded) {
            loaded = true;
            report.name = call.name;
            // A file that is there but could not be read counts as existing too.
            report.existed = call.result.outcome != FileOutcome::kMissing;
            if (call.result.outcome == FileOutcome::kNotRead) {
                report.state = ConfigState::kNotRead;
                report.reason = call.result.reason;
                report.remedy = call.result.remedy;
            }
        } else if (call.operation == kSaveConfig && loaded && call.name == report.name) {
            saved = saved || call.result.outcome == FileOutcome::kSaved;
            // Keeps the first reason together with its own remedy; later failures do not replace
            // them.
            if (call.result.outcome == FileOutcome::kNotSaved && saveFailure.empty()) {
                saveFailure = call.result.reason;
                saveRemedy = call.result.remedy;
            }
        }
    }
    // A failed read stands whatever the saves did, and without a load the report keeps its initial
    // values.
    if (!loaded || report.state == ConfigState::kNotRead) {
        return report;
    }
    // A failed save outweighs a successful one, whichever came first.
    if (!saveFailure.empty()) {
        report.state = ConfigState::kNotSaved;
        report.reason = saveFailure;
        report.remedy = saveRemedy;
    } else if (report.existed) {
        // A save after reading an existing file means it was completed; without one it was merely
        // read. For a missing file the same question separates created from none.
        report.state = saved ? ConfigState::kCompleted : ConfigState::kRead;
    } else {
        report.state = saved ? ConfigState::kCreated : ConfigState::kNone;
    }
    return report;
}

std::string ConfigReportText(const ConfigReport& report) {
    switch (report.state) {
        case ConfigState::kNone:
            return "not written";
        case ConfigState::kCreated:
            return "created, every setting with its default";
        case ConfigState::kCompleted:
            return "read; missing settings added with their defaults";
        case ConfigState::kRead:
            return "read";
        case ConfigState::kNotRead:
            return "could not be read: " + report.reason +
                   "; left as it is, the plug-in runs on its defaults";
        case ConfigState::kNotSaved:
            // With the reason "disk full", a file that existed gives "read; could not be saved:
            // disk full; ..." and a missing one starts at "could not".
            return std::string(report.existed ? "read; " : "") +
                   "could not be saved: " + report.reason +
                   "; the settings it lacks run on their defaults";
    }
    return "?";
}

bool IsConfigFault(const ConfigReport& report) {
    return report.state == ConfigState::kNotRead || report.state == ConfigState::kNotSaved;
}

}  // namespace sim
