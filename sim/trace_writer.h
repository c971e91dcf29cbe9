// Every call the game received as JSON Lines: one object a line with the frame, the clock,
// the function and every argument by name, in the order of the function's parameters.
#pragma once

#include "output_file.h"

#include "karvo_calls.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class TraceWriter {
public:
    // Null when the file is open; otherwise why not.
    std::optional<std::string> Open(const std::string& path);
    // False once a write has failed: the run should stop, Close then says why.
    bool Write(const std::vector<karvo::HostCall>& calls);
    // Null when every line is written; otherwise why not, and the file is taken away.
    std::optional<std::string> Close();

    std::uint64_t Lines() const { return lines_; }

private:
    bool Flush();

    OutputFile out_;
    std::string pending_;
    std::optional<std::string> failure_;
    std::uint64_t lines_ = 0;
};

// One call as its line, without the line break.
std::string TraceLine(const karvo::HostCall& call);

}  // namespace sim
