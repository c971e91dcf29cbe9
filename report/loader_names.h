// The names by which the report reaches the loader (from the public header) and the game:
// the report is built on the public headers alone, not on Orvalis's sources.
#pragma once

#include <orvalis/zarn_services.h>

namespace report {

using zarn_services::kConfigServiceKey;
using zarn_services::kGetInterface;
using zarn_services::kLoaderLibrary;
using zarn_services::kMainServiceKey;
inline constexpr const char* kGameLibrary = "libKARVO.so";
inline constexpr const char* kGameUpdate = "_ZN5CGame7ProcessEv";  // CGame::Process()

// The report's own configuration, which the loader keeps beside Orvalis's.
inline constexpr const char* kReportConfig = "OrvalisReport";

}  // namespace report
