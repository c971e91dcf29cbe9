// One output of a run, written through to the end: every write and the close are
// checked, and an output that fails is taken away again when it is a file of its own,
// so that no cut file stays. A device, FIFO or pipe is written to but never removed.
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

    // Null when open; otherwise why not. A regular file is emptied.
    std::optional<std::string> Open(const std::string& path);
    // Null when every byte went out; otherwise why not.
    std::optional<std::string> Write(const char* bytes, std::size_t size);
    std::optional<std::string> Close();
    // After a failure: closes, and removes the file when it is a regular one.
    void Discard();

private:
    int fd_ = -1;
    std::string removable_;  // the regular file's resolved path; empty for anything else
};

}  // namespace sim
