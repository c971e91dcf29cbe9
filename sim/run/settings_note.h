// The run summary's word on the settings: what became of the file (read, created,
// refused, not saved), which keys the plug-in added with their defaults, how many keys the
// file holds that Orvalis does not read, and how many settings it read in a form it does
// not accept, pointing to the check for the details.
#pragma once

#include "plugin_start.h"

#include <ostream>
#include <string>

namespace sim {

// From the texts the loader handed the plug-in as it started; `checkCommand` checks the
// same file ("./scripts/sim.sh --check --config-dir X").
void PrintSettingsNote(std::ostream& out, const PluginStart& start,
                       const std::string& checkCommand);

}  // namespace sim
