// The report's findings kept where a player already looks: a configuration of its own,
// OrvalisReport, which the loader keeps beside Orvalis's. A [Report] Status line and one
// key per setting, the same fixed set rewritten at every start: the service cannot delete
// a key, so no finding of an earlier start may stay behind in a key of its own.
#pragma once

#include "setting_lines.h"

#include <optional>
#include <string>

namespace report {

inline constexpr const char* kStatusSection = "Report";
inline constexpr const char* kStatusKey = "Status";
inline constexpr const char* kNotChecked = "not checked";

// Gives why it cannot be written, or nothing.
std::optional<std::string> WriteReportFile(const Findings& findings);

}  // namespace report
