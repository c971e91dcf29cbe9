// Where configuration files live and how they are read and replaced.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zarn_loader {

// A name stays inside the folder: not empty, no '/', no "..".
bool IsConfigName(const char* name);
std::string ConfigFileName(const std::string& name);  // <name>.ini

// A configuration file is never larger; a longer one is not read.
inline constexpr std::size_t kLargestConfigFile = 1024 * 1024;

enum class ReadStatus { kRead, kMissing, kFailed };
struct FileRead {
    ReadStatus status = ReadStatus::kFailed;
    std::string text;
    std::string reason;     // why it failed, for a user to read
    bool notAFile = false;  // failed for what the path names, not for what the file holds
    bool readOnly = false;  // no write bit in its mode
};
// Only a regular file up to kLargestConfigFile is read; a FIFO, a device, a folder or a
// link to one fails at once, without a wait.
FileRead ReadConfigFile(const std::string& path);

// Writes a temporary file in the file's folder (creating the folder when needed) and
// renames it over the file, so the old file stays whole until the new one is complete.
// Gives why it failed, or nothing when the file was replaced.
std::optional<std::string> ReplaceFile(const std::string& folder, const std::string& fileName,
                                       const std::string& text);

}  // namespace zarn_loader
