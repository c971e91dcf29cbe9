// Checks, before the run, that every output can be written, so that a run never ends in
// an error after doing all its work.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sim {

// Null when the file can be written; otherwise why not. Makes no file.
std::optional<std::string> CheckWritableFile(const std::string& path);

// A file the run names on its command line: the option and the path given to it.
struct NamedFile {
    std::string option;
    std::string path;
};

// Null when every output is a file of its own: none is an input, a file the process has
// mapped (the simulator, the stand-in loader and game, their libraries), a file of the loader's
// configuration folder named like a configuration file (or any file linked to one in it),
// nor another output (a character device such as /dev/null may be shared). Otherwise the
// one line that says which.
std::optional<std::string> CheckOutputsApart(const std::vector<NamedFile>& outputs,
                                             const std::vector<NamedFile>& inputs,
                                             const std::string& configFolder);

// Creates the folder when it is missing; null when files can be written in it. Makes no
// file, and removes the empty probe files that earlier versions could leave.
std::optional<std::string> PrepareWritableFolder(const std::string& folder);

}  // namespace sim
