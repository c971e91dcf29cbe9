// The names by which the report reaches the loader and the game, as any plug-in knows
// them: the report is built on the public headers alone, not on Orvalis's sources.
#pragma once

namespace report {

inline constexpr const char* kLoaderLibrary = "libZarn.so";
inline constexpr const char* kGetInterface = "GetInterface";
inline constexpr const char* kMainServiceKey = "ZarnInterface";
inline constexpr const char* kConfigServiceKey = "ZarnConfig";
inline constexpr const char* kGameLibrary = "libKARVO.so";
inline constexpr const char* kGameUpdate = "_ZN5CGame7ProcessEv";  // CGame::Process()

// The report's own configuration, which the loader keeps beside Orvalis's.
inline constexpr const char* kReportConfig = "OrvalisReport";

}  // namespace report
