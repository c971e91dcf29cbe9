// What the report says of Orvalis's settings once Orvalis has read them: a status on the
// whole, and for each setting a verdict in the words of --check; a log line for each one
// that needs a look.
#pragma once

#include "orvalis_link.h"

#include <string>
#include <vector>

namespace report {

struct SettingFinding {
    const orvalis::SettingDescription* setting;
    std::string verdict;  // the report file's text for the setting's key
    bool needsALook = false;
    std::string lookLine;  // the log line, when it needs a look
};

struct Findings {
    eLogPrio priority = LOGP_INFO;
    std::string status;
    std::vector<SettingFinding> settings;  // one per setting in table order; empty: not checked
};

// Orvalis's hook is in place and its configuration store is loaded. The texts judged are
// the file's own, as a fresh load of Orvalis's configuration gives them, else the ones
// Orvalis holds; a file that gives none of them was not read at all.
Findings CheckedSettings(const OrvalisLink& orvalis);

// Nothing was checked, for the reason the status gives.
Findings NotChecked(eLogPrio priority, std::string status);

}  // namespace report
