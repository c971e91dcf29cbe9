// The settings check's report: a table on the terminal, or one JSON document.
#pragma once

#include "settings_check.h"

#include <ostream>

namespace sim {

void PrintCheck(std::ostream& out, const CheckResult& result);
void PrintCheckJson(std::ostream& out, const CheckResult& result);

}  // namespace sim
