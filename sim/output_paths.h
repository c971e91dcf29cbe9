// Checks, before the run, that every output can be written, so that a run never ends in
// an error after doing all its work.
#pragma once

#include <optional>
#include <string>

namespace sim {

// Null when the file can be written; otherwise why not. Leaves no file behind that was
// not there before.
std::optional<std::string> CheckWritableFile(const std::string& path);

// Creates the folder when it is missing; null when files can be written in it.
std::optional<std::string> PrepareWritableFolder(const std::string& folder);

}  // namespace sim
