// Every call the game received as JSON Lines: one object a line with the frame, the clock,
// the function and every argument by name, in the order of the function's parameters.
#pragma once

#include "output_file.h"
#include "trace_filter.h"

#include "karvo_calls.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The pickup a call serves, as its line names it.
struct PickupNote {
    int slot;
    std::uint16_t model;
    const char* glow;      // "coloured", "centred", "money" or "collectible"
    std::string category;  // the colour category of a coloured or centred one
    const char* part;      // which corona, shadow or light of it
};

class TraceWriter {
public:
    // Null when the file is open; otherwise why not.
    std::optional<std::string> Open(const std::string& path);
    // False once a write has failed: the run should stop, Close then says why.
    bool Write(const std::vector<karvo::HostCall>& calls);
    // The same, each call with its pickup (null: none), keeping what the filter keeps.
    bool Write(const std::vector<karvo::HostCall>& calls,
               const std::vector<std::optional<PickupNote>>& notes, const TraceFilter& filter);
    // A line that is no call, such as the run's first record.
    bool WriteRecord(const std::string& line);
    // Null when every line is written; otherwise why not, and the file is taken away.
    std::optional<std::string> Close();
    // For a run that stops short: takes the file away, as a failed write does.
    void Discard() { out_.Discard(); }

    std::uint64_t Lines() const { return lines_; }

private:
    bool Flush();
    bool Add(const std::string& line);

    OutputFile out_;
    std::string pending_;
    std::optional<std::string> failure_;
    std::uint64_t lines_ = 0;
};

// One call as its line, without the line break; with its pickup when there is one.
std::string TraceLine(const karvo::HostCall& call, const PickupNote* note = nullptr);

}  // namespace sim
