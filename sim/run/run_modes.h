// What the simulator does for a command line: the settings check, the world dump, or a run.
#pragma once

#include "sim_options.h"

#include <optional>
#include <string>

namespace sim {

// Points the loader at the configuration folder (--config-dir, else $ZARN_CONFIG_DIR, else
// the one in --out) and makes the output folder; null when done, otherwise why not.
std::optional<std::string> UseFolders(const SimOptions& options);

// --check: the report on the settings file; the exit status.
int RunCheck(const SimOptions& options);

// --dump-world, or a run of the frames; the exit status.
int RunWorld(const SimOptions& options);

}  // namespace sim
