// The run summary's word on the settings: which keys the plug-in added with their
// defaults, and how many settings it read in a form it does not accept, pointing to
// --check for the details.
#pragma once

#include "plugin_start.h"

#include <ostream>

namespace sim {

// From the texts the loader handed the plug-in as it started.
void PrintSettingsNote(std::ostream& out, const PluginStart& start);

}  // namespace sim
