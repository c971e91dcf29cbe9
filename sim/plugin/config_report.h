// What became of the plug-in's configuration file at start-up, from the results the
// stand-in loader recorded for each load and save.
#pragma once

#include "loader_test_controls.h"

#include <string>
#include <vector>

namespace sim {

enum class ConfigState {
    kNone,       // the plug-in loaded no configuration, or wrote none
    kCreated,    // the file was written, every setting with its default
    kCompleted,  // the file was there; missing settings were added
    kRead,       // the file was there and complete
    kNotRead,    // the file was not taken; it is left as it is
    kNotSaved,   // a save failed; the file is as the last good save left it
};

struct ConfigReport {
    std::string name;  // empty when the plug-in loaded no configuration
    ConfigState state = ConfigState::kNone;
    bool existed = false;  // the file was there before the plug-in started
    std::string reason;    // why it was not read or not saved
    std::string remedy;    // what the player can do about it
};

// The first configuration the plug-in loaded, and what its loads and saves did.
ConfigReport ReportConfig(const std::vector<zarn_loader::ConfigCall>& calls);

// "read", "created, ...", "could not be read: ..." for the summary.
std::string ConfigReportText(const ConfigReport& report);

// The run did not use or keep the player's settings as the file holds them.
bool IsConfigFault(const ConfigReport& report);

}  // namespace sim
