// The library's static objects. They live in this one file because their construction
// order is part of the contract, and only within one file does C++ fix that order.
#include <orvalis/config.h>
#include <orvalis/logger.h>
#include <orvalis/mod_info.h>
#include <orvalis/settings.h>

#include "glow/colour_tables.h"
#include "loader/mod_identity.h"
#include "loader/never_destroyed.h"
#include "zarn/main_service.h"
#include "zarn/service_lookup.h"

#include <new>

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

// The hook stays in the game's update until the process ends, so a frame may read the two
// containers while exit-time destructors run: they are never destroyed. Each exported name
// is an alias of the same type for storage without a destructor, built in place here.
using ColourMap = std::unordered_map<std::uint16_t, CRGBA*>;
using CentredSet = std::unordered_set<std::uint16_t>;
namespace {
[[maybe_unused]] NeverDestroyed<ColourMap> g_colourMap __asm__("orvalis_colour_map_storage");
[[maybe_unused]] NeverDestroyed<CentredSet> g_centredSet __asm__("orvalis_centred_set_storage");
}  // namespace
extern ColourMap PickupColorsMap __attribute__((alias("orvalis_colour_map_storage")));
extern CentredSet PickupsOnlyCentered __attribute__((alias("orvalis_centred_set_storage")));

namespace {
[[maybe_unused]] const ColourMap* const g_colourMapBuilt =
    new (&PickupColorsMap) ColourMap(MakePickupColorsMap());
[[maybe_unused]] const CentredSet* const g_centredSetBuilt =
    new (&PickupsOnlyCentered) CentredSet(MakePickupsOnlyCentered());
}  // namespace

// The logger's initialiser comes last.
namespace {
Logger g_logger;
}  // namespace
Logger* logger = &g_logger;
