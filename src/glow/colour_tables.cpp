/*
 * Holds the colour categories as mutable globals and builds the two model tables that go with
 * them. The colour map stores pointers to the categories, not copies, so recolouring one category
 * changes it for every model that points to it. Each Make call returns a new container, but all
 * the maps share the same categories.
 */
#include "glow/colour_tables.h"

#include "glow/setting_bindings.h"

#include <utility>

using setting_bindings::DefaultOf;

// The categories hold their defaults from load on; OnModLoad may recolour them. The
// configured ones take theirs from the settings table.
namespace PickupColors {
// constinit demands a compile-time value yet leaves the variable writable, so code running during
// static initialisation already sees the colours. Each variable passes its own address as the key
// to its default. No model below maps to Default, Special2 or Purple.
constinit CRGBA Default = DefaultOf<&Default>();
constinit CRGBA Melee = DefaultOf<&Melee>();
constinit CRGBA Throwable = DefaultOf<&Throwable>();
constinit CRGBA Handgun = DefaultOf<&Handgun>();
constinit CRGBA Shotgun = DefaultOf<&Shotgun>();
constinit CRGBA Submachine = DefaultOf<&Submachine>();
constinit CRGBA Assault = DefaultOf<&Assault>();
constinit CRGBA Sniper = DefaultOf<&Sniper>();
constinit CRGBA Heavy = DefaultOf<&Heavy>();
constinit CRGBA Misc = DefaultOf<&Misc>();
constinit CRGBA Health = DefaultOf<&Health>();
constinit CRGBA Armour = DefaultOf<&Armour>();
constinit CRGBA Gift = DefaultOf<&Gift>();
constinit CRGBA Special1 = DefaultOf<&Special1>();
constinit CRGBA Special2 = {58, 61, 217, 255};  // no key: free for other plug-ins
constinit CRGBA PropertySale = DefaultOf<&PropertySale>();
constinit CRGBA PropertyLocked = DefaultOf<&PropertyLocked>();
constinit CRGBA Yellow = DefaultOf<&Yellow>();
constinit CRGBA Purple = {255, 139, 244, 255};  // no key: free for other plug-ins
}  // namespace PickupColors

namespace {

using namespace PickupColors;

// In insertion order; the order decides the containers' bucket layout.
const std::pair<std::uint16_t, CRGBA*> kColourEntries[] = {
    {372, &Submachine},
    {352, &Submachine},
    {353, &Submachine},
    {358, &Sniper},
    {357, &Sniper},
    {1239, &Yellow},
    {1240, &Health},
    {1242, &Armour},
    {1274, &Yellow},
    {1247, &Yellow},
    {1272, &PropertyLocked},
    {1273, &PropertySale},
    {326, &Gift},
    {331, &Melee},
    {333, &Melee},
    {335, &Melee},
    {338, &Melee},
    {339, &Melee},
    {341, &Melee},
    {334, &Melee},
    {321, &Gift},
    {322, &Gift},
    {323, &Gift},
    {324, &Gift},
    {325, &Gift},
    {337, &Melee},
    {336, &Melee},
    {346, &Handgun},
    {347, &Handgun},
    {348, &Handgun},
    {349, &Shotgun},
    {350, &Shotgun},
    {351, &Shotgun},
    {355, &Assault},
    {356, &Assault},
    {342, &Throwable},
    {343, &Throwable},
    {344, &Throwable},
    {359, &Heavy},
    {360, &Heavy},
    {361, &Heavy},
    {362, &Heavy},
    {363, &Throwable},
    {365, &Special1},
    {367, &Special1},
    {368, &Special1},
    {369, &Special1},
    {370, &Special1},
    {366, &Misc},
    {371, &Misc},
    {1275, &PropertyLocked},
};
// The ids are distinct, so the map ends up with 51 entries. This count notices a lost or extra
// row, but not a repeated id.
static_assert(std::size(kColourEntries) == 51);

// Independent of the colour table: 1241 is listed here without a colour, and 1242 has a colour but
// is not listed here.
const std::uint16_t kCentredOnlyModels[] = {1239, 1240, 1241, 1247, 1253, 1254, 1313,
                                            1274, 1275, 1272, 1273, 1314, 1277};
static_assert(std::size(kCentredOnlyModels) == 13);

}  // namespace

// Look models up with find: operator[] would insert a null pointer for an id without a colour,
// such as 1241.
std::unordered_map<std::uint16_t, CRGBA*> MakePickupColorsMap() {
    std::unordered_map<std::uint16_t, CRGBA*> map;
    // Set before the first insertion because it governs when the buckets grow: at 1.0, 51 entries
    // need at least 51 buckets.
    map.max_load_factor(1.0f);
    for (const auto& [model, colour] : kColourEntries) {
        map.emplace(model, colour);  // keeps the first value for a key
    }
    return map;
}

std::unordered_set<std::uint16_t> MakePickupsOnlyCentered() {
    std::unordered_set<std::uint16_t> set;
    set.max_load_factor(1.0f);
    for (const std::uint16_t model : kCentredOnlyModels) {
        set.insert(model);
    }
    return set;
}
