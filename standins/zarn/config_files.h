// Where configuration files live and how they are read and replaced.
#pragma once

#include <optional>
#include <string>

namespace zarn_loader {

// A name stays inside the folder: not empty, no '/', no "..".
bool IsConfigName(const char* name);
std::string ConfigFileName(const std::string& name);  // <name>.ini

enum class ReadStatus { kRead, kMissing, kFailed };
ReadStatus ReadWholeFile(const std::string& path, std::string& text);

// Writes a temporary file in the file's folder (creating the folder when needed) and
// renames it over the file, so the old file stays whole until the new one is complete.
bool ReplaceFile(const std::string& folder, const std::string& fileName, const std::string& text);

}  // namespace zarn_loader
