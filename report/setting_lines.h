// What the report says of Orvalis's settings once Orvalis has read them: one line on the
// whole, then one for each setting whose text needs a look, in the words of --check.
#pragma once

#include "orvalis_link.h"

#include <string>
#include <vector>

namespace report {

struct ReportLine {
    eLogPrio priority;
    std::string text;
};

// Orvalis's hook is in place and its configuration store is loaded.
std::vector<ReportLine> SettingsLines(const OrvalisLink& orvalis);

}  // namespace report
