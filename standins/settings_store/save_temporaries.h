// A save writes ".<file>.<pid>.XXXXXX" beside the file and renames it over the file; the
// process id in the name lets a later load tell a save that died from one in progress.
#pragma once

#include <string>

namespace zarn_loader {

// The mkstemp pattern of this process's temporary for the file.
std::string TemporaryPattern(const std::string& folder, const std::string& fileName);

// Removes the file's temporaries whose saving process no longer exists; a live process's
// save in progress, and every other file, stay as they are.
void RemoveAbandonedTemporaries(const std::string& folder, const std::string& fileName);

}  // namespace zarn_loader
