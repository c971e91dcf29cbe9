/*
 * Looks up the plug-in's colours by symbol name in its loaded library and lists those that the
 * world's pickups use. A category is recognised by the address of its colour, not by its value:
 * the pointers in the colour map are compared with the addresses of the category symbols. Two
 * categories set to the same colour thus remain two entries. Money and collectibles are told by
 * the pickup's kind and get fixed swatches.
 */
#include "picture_legend.h"

#include "plugin_values.h"

#include <orvalis/colour.h>
#include <orvalis/settings_table.h>

#include <dlfcn.h>

#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

namespace sim {
namespace {

constexpr const char* kColourMapSymbol = "PickupColorsMap";
constexpr const char* kDefaultCategory = "Default";
// Categories without a key of their own, free for other plug-ins to map models to.
constexpr const char* kKeylessCategories[] = {"Special2", "Purple"};

constexpr Colour kMoneySwatch{0.0f, 255.0f, 0.0f};
constexpr Colour kCollectibleSwatch{255.0f, 255.0f, 255.0f};

using ColourMap = std::unordered_map<std::uint16_t, CRGBA*>;

// The pointer leads into the plug-in's own memory, so it holds only while the library stays
// loaded.
struct Category {
    std::string name;
    const CRGBA* colour;
};

std::vector<Category> Categories(void* handle) {
    std::vector<std::string> names;
    for (const auto& setting : orvalis::kSettings) {
        if (setting.kind == orvalis::SettingKind::kColour) {
            names.push_back(setting.key);
        }
    }
    names.insert(names.end(), std::begin(kKeylessCategories), std::end(kKeylessCategories));
    std::vector<Category> categories;
    for (const std::string& name : names) {
        // A category whose symbol is not found is passed over; the others keep their order.
        if (const void* colour = dlsym(handle, ColourCategorySymbol(name).c_str())) {
            categories.push_back({name, static_cast<const CRGBA*>(colour)});
        }
    }
    return categories;
}

Colour ColourOf(const CRGBA& colour) {
    return {static_cast<float>(colour.r), static_cast<float>(colour.g),
            static_cast<float>(colour.b)};
}

}  // namespace

std::vector<LegendEntry> LegendEntries(void* pluginHandle, const Scene& world) {
    std::vector<LegendEntry> entries;
    if (pluginHandle == nullptr) {
        return entries;
    }
    // dlsym returns an untyped address, so ColourMap must be exactly the type the plug-in gives
    // its map.
    const auto* colourMap = static_cast<const ColourMap*>(dlsym(pluginHandle, kColourMapSymbol));
    const std::vector<Category> categories = Categories(pluginHandle);
    std::set<const CRGBA*> present;
    bool money = false;
    bool collectibles = false;
    for (const ScenePickup& pickup : world.pickups) {
        const PickupKind kind = KindOfModel(pickup.model);
        money = money || kind == PickupKind::kMoney;
        collectibles = collectibles || kind == PickupKind::kCollectible;
        // Other kinds never reach the colour map; money and collectibles were noted just above and
        // are added at the end.
        if (kind != PickupKind::kColoured && kind != PickupKind::kCentred) {
            continue;
        }
        if (colourMap != nullptr) {
            const auto found = colourMap->find(pickup.model);
            if (found != colourMap->end()) {
                // A colour that belongs to no category stays in the set but matches nothing below,
                // so it gets no entry.
                present.insert(found->second);
                continue;
            }
        }
        // A model without an entry glows in the default colour.
        for (const Category& category : categories) {
            if (category.name == kDefaultCategory) {
                present.insert(category.colour);
            }
        }
    }
    // Walking the categories instead of the set gives a stable order, where the set is sorted by
    // address. The colour values are copied only here, so the plug-in must have read its settings
    // before the call.
    for (const Category& category : categories) {
        if (present.count(category.colour) != 0) {
            entries.push_back({category.name, ColourOf(*category.colour)});
        }
    }
    if (money) {
        entries.push_back({"money", kMoneySwatch});
    }
    if (collectibles) {
        entries.push_back({"collectibles", kCollectibleSwatch});
    }
    return entries;
}

}  // namespace sim
