/*
 * Builds the picture's key in three steps. Each pickup is reduced to a name, the names are put in
 * order without duplicates to form the legend, and the pickups are matched back to the entries by
 * name. The list of names runs parallel to world.pickups, so one index means the same pickup in
 * both.
 */
#include "picture_legend.h"

#include <algorithm>

namespace sim {
namespace {

bool IsBlack(const CRGBA& colour) {
    return colour.r == 0 && colour.g == 0 && colour.b == 0;
}

// The name each pickup's glow goes by; empty for none.
std::vector<std::string> NamesOfPickups(const PluginGlowState& glow, const Scene& world) {
    std::vector<std::string> names;
    for (const ScenePickup& pickup : world.pickups) {
        switch (KindOfModel(pickup.model)) {
            case PickupKind::kMoney:
                names.emplace_back(kMoneyEntry);
                break;
            case PickupKind::kCollectible:
                names.emplace_back(kCollectiblesEntry);
                break;
            default:
                // Pushed even when empty, so that the list keeps one name per pickup.
                names.push_back(glow.ColourOf(pickup.model).category);
        }
    }
    return names;
}

// Categories first, in their own order, then colours that are no category, then money and
// collectibles.
std::vector<std::string> LegendOrder(const PluginGlowState& glow,
                                     const std::vector<std::string>& present) {
    std::vector<std::string> order;
    const auto isPresent = [&](const std::string& name) {
        return std::find(present.begin(), present.end(), name) != present.end();
    };
    // Takes a name only if some pickup bears it and it is not in the order yet, so the second pass
    // may offer the categories again without doubling them.
    const auto add = [&](const std::string& name) {
        if (isPresent(name) && std::find(order.begin(), order.end(), name) == order.end()) {
            order.push_back(name);
        }
    };
    for (const auto& [name, colour] : glow.Categories()) {
        add(name);
    }
    for (const std::string& name : present) {
        if (name != kMoneyEntry && name != kCollectiblesEntry) {
            add(name);
        }
    }
    add(kMoneyEntry);
    add(kCollectiblesEntry);
    return order;
}

// A category has no switch of its own: it counts as off when its colour is pure black, looked up
// through the first pickup that bears the name. This needs names[i] to belong to world.pickups[i].
bool IsOff(const PluginGlowState& glow, const Scene& world, const std::vector<std::string>& names,
           const std::string& name) {
    const GlowSettings settings = glow.Settings();
    if (name == kMoneyEntry) {
        return !settings.doMoneyGlowing;
    }
    if (name == kCollectiblesEntry) {
        return !settings.doCollectiblesGlowing;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return IsBlack(glow.ColourOf(world.pickups[i].model).colour);
        }
    }
    return false;
}

}  // namespace

PictureKey PictureKeyOf(const PluginGlowState* glow, const Scene& world) {
    PictureKey key;
    // Sized before the null check, so that even an empty key can be indexed by pickup.
    key.entryOfPickup.assign(world.pickups.size(), PictureKey::kUntagged);
    if (glow == nullptr) {
        return key;
    }
    const std::vector<std::string> names = NamesOfPickups(*glow, world);
    for (const std::string& name : LegendOrder(*glow, names)) {
        key.legend.push_back({name, TagOf(name), IsOff(*glow, world, names, name)});
    }
    // With a category A, pickups named A, money, A give the legend A, money and the indices 0, 1,
    // 0.
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t entry = 0; entry < key.legend.size(); ++entry) {
            if (key.legend[entry].name == names[i]) {
                key.entryOfPickup[i] = static_cast<int>(entry);
            }
        }
    }
    return key;
}

}  // namespace sim
