// The temporary files that outputs are written to before they take their names:
// ".<name>.orvalis-sim-<process>-XXXXXX" beside the output. A run that was killed leaves
// its temporary behind; the next run that writes the same output removes it.
#pragma once

#include <string>

namespace sim {

// The mkstemp pattern for a temporary of `target` made by this process.
std::string TemporaryPattern(const std::string& target);

// Removes the temporaries of `target` whose process no longer runs.
void RemoveStaleTemporaries(const std::string& target);

}  // namespace sim
