// One output of a run, written whole or not at all: a regular file is written to a
// temporary file beside it and renamed over it only once every byte is on disk, so that a
// failure (a full disk, a size limit, a kill) never leaves a cut file nor empties a good
// one. A device, FIFO or pipe is written to directly and never removed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace sim {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Null when open; otherwise why not. The file under `path` is untouched until Close.
    std::optional<std::string> Open(const std::string& path);
    // Null when every byte went out; otherwise why not.
    std::optional<std::string> Write(const char* bytes, std::size_t size);
    // Null when the output is complete under its name; otherwise why not, and the file
    // under its name is as it was before Open.
    std::optional<std::string> Close();
    // After a failure: closes and removes the temporary file.
    void Discard();

private:
    int fd_ = -1;
    std::string target_;     // the regular file to replace; empty for a device
    std::string temporary_;  // the file written instead, until it is renamed or removed
};

}  // namespace sim
