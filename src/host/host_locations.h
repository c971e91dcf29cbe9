// Where the host library keeps the two tables the plug-in reads, which it exports under
// no symbol, and how many slots the pickup table has.
#pragma once

#include <orvalis/host_records.h>

namespace host_locations {
// Offsets from the host library's load address of two 64-bit values it keeps there: the
// addresses of the pickup table and of the model-info table.
inline constexpr unsigned long kPickupsOffset = 0x84F818;
inline constexpr unsigned long kModelInfoPtrsOffset = 0x850DB8;

inline constexpr int kPickupCount = orvalis::host_offsets::kPickupCount;
}  // namespace host_locations
