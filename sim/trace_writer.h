// Every call the game received as JSON Lines: one object a line with the frame, the clock,
// the function and every argument by name, in the order of the function's parameters.
#pragma once

#include "karvo_calls.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class TraceWriter {
public:
    // Null when the file is open; otherwise why not.
    std::optional<std::string> Open(const std::string& path);
    void Write(const std::vector<karvo::HostCall>& calls);
    std::optional<std::string> Close();

    std::uint64_t Lines() const { return lines_; }

private:
    std::ofstream out_;
    std::uint64_t lines_ = 0;
};

// One call as its line, without the line break.
std::string TraceLine(const karvo::HostCall& call);

}  // namespace sim
