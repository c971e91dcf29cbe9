// The library's static objects. They live in this one file because their construction
// order is part of the contract, and only within one file does C++ fix that order.
#include <orvalis/config.h>
#include <orvalis/logger.h>
#include <orvalis/mod_info.h>
#include <orvalis/settings.h>

#include "glow/colour_tables.h"
#include "loader/mod_identity.h"
#include "zarn/main_service.h"
#include "zarn/service_lookup.h"

namespace {
ModInfo g_modInfo(mod_identity::kIdentifier, mod_identity::kName, mod_identity::kVersion,
                  mod_identity::kAuthors);
}  // namespace
ModInfo* modinfo = &g_modInfo;

zarn_services::IZarn* zarn = FetchMainService();

namespace {
Config g_config("Orvalis");
}  // namespace
Config* cfg = &g_config;

// The colour categories need no step here: they are constant-initialised with their
// defaults (colour_tables.cpp) before any code of the library runs.

std::unordered_map<std::uint16_t, CRGBA*> PickupColorsMap = MakePickupColorsMap();
std::unordered_set<std::uint16_t> PickupsOnlyCentered = MakePickupsOnlyCentered();

// The logger's initialiser comes last.
namespace {
Logger g_logger;
}  // namespace
Logger* logger = &g_logger;
