// The exported model tables of a started plug-in, entry by entry from the game's colour
// table: every model id with its category, every centred-only id, and the order in
// which they went in, as far as the containers show it.
#include "child_process.h"
#include "plugin_process.h"

#include <orvalis/settings.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using ColourMap = decltype(PickupColorsMap);
using CentredSet = decltype(PickupsOnlyCentered);

// One expected pair. The category is kept as text because its address is known only once the
// plug-in is loaded; Category looks it up then.
struct ColourEntry {
    std::uint16_t model;
    const char* category;
};

// In the order the start-up inserts them.
const ColourEntry kColourEntries[] = {
    {372, "Submachine"},
    {352, "Submachine"},
    {353, "Submachine"},
    {358, "Sniper"},
    {357, "Sniper"},
    {1239, "Yellow"},
    {1240, "Health"},
    {1242, "Armour"},
    {1274, "Yellow"},
    {1247, "Yellow"},
    {1272, "PropertyLocked"},
    {1273, "PropertySale"},
    {326, "Gift"},
    {331, "Melee"},
    {333, "Melee"},
    {335, "Melee"},
    {338, "Melee"},
    {339, "Melee"},
    {341, "Melee"},
    {334, "Melee"},
    {321, "Gift"},
    {322, "Gift"},
    {323, "Gift"},
    {324, "Gift"},
    {325, "Gift"},
    {337, "Melee"},
    {336, "Melee"},
    {346, "Handgun"},
    {347, "Handgun"},
    {348, "Handgun"},
    {349, "Shotgun"},
    {350, "Shotgun"},
    {351, "Shotgun"},
    {355, "Assault"},
    {356, "Assault"},
    {342, "Throwable"},
    {343, "Throwable"},
    {344, "Throwable"},
    {359, "Heavy"},
    {360, "Heavy"},
    {361, "Heavy"},
    {362, "Heavy"},
    {363, "Throwable"},
    {365, "Special1"},
    {367, "Special1"},
    {368, "Special1"},
    {369, "Special1"},
    {370, "Special1"},
    {366, "Misc"},
    {371, "Misc"},
    {1275, "PropertyLocked"},
};
// Ties the table to the 51 entries expected of the map. A model id must not appear twice: the map
// would keep one of the two and its size would fall short.
static_assert(std::size(kColourEntries) == 51);

// Also in insertion order, since the test fills its own set from it. This is no subset of the
// colour table: 1241, for example, has no entry there.
const std::uint16_t kCentredOnly[] = {1239, 1240, 1241, 1247, 1253, 1254, 1313,
                                      1274, 1275, 1272, 1273, 1314, 1277};
static_assert(std::size(kCentredOnly) == 13);

// Looks up an exported object with dlsym, which checks no type, so T must match the plug-in's
// declaration. An absent name gives null, and callers check for that before they use the result.
template <typename T>
T* Exported(void* plugin, const std::string& name) {
    return static_cast<T*>(dlsym(plugin, name.c_str()));
}

// PickupColors::<category> under its C++ symbol name.
CRGBA* Category(void* plugin, const std::string& category) {
    // The mangled form puts each name's length before it: "Gift" gives _ZN12PickupColors4GiftE.
    return Exported<CRGBA>(plugin,
                           "_ZN12PickupColors" + std::to_string(category.size()) + category + "E");
}

// Iteration shows the order of insertion: the same entries put in another order, or under
// another load factor, come out otherwise.
template <typename Container>
std::vector<std::uint16_t> IterationOrder(const Container& container) {
    std::vector<std::uint16_t> order;
    for (const auto& entry : container) {
        // A map entry is a pair whose key is the model id, while a set entry is the id itself; if
        // constexpr compiles just the branch that fits.
        if constexpr (std::is_same_v<Container, ColourMap>) {
            order.push_back(entry.first);
        } else {
            order.push_back(entry);
        }
    }
    return order;
}

TEST(ExportedTables, HoldEveryColourEntryAndCentredIdInTheirOrder) {
    RunInChild([] {
        PluginProcess process;
        const zarn_loader::ModLoadResult started = process.Start();
        ASSERT_EQ(started.status, zarn_loader::ModLoadStatus::kLoaded);
        const auto* map = Exported<ColourMap>(started.handle, "PickupColorsMap");
        const auto* set = Exported<CentredSet>(started.handle, "PickupsOnlyCentered");
        ASSERT_TRUE(map != nullptr && set != nullptr);

        EXPECT_EQ(map->size(), 51u);
        // Built with the same load factor, set before the first insertion: the factor decides when
        // the table grows, and with that the bucket count and iteration order compared below.
        ColourMap expectedMap;
        expectedMap.max_load_factor(1.0f);
        for (const ColourEntry& entry : kColourEntries) {
            CRGBA* category = Category(started.handle, entry.category);
            ASSERT_NE(category, nullptr) << entry.category;
            const auto found = map->find(entry.model);
            ASSERT_NE(found, map->end()) << "model " << entry.model;
            // Compares addresses: the map must point at the exported category itself, and an equal
            // colour stored elsewhere does not pass.
            EXPECT_EQ(found->second, category)
                << "model " << entry.model << " should be " << entry.category;
            expectedMap.emplace(entry.model, category);
        }
        EXPECT_EQ(map->max_load_factor(), 1.0f);
        EXPECT_EQ(map->bucket_count(), expectedMap.bucket_count());
        EXPECT_EQ(IterationOrder(*map), IterationOrder(expectedMap));

        // The size rules out ids beyond the list, which the contains checks in the loop would not
        // notice.
        EXPECT_EQ(set->size(), 13u);
        CentredSet expectedSet;
        expectedSet.max_load_factor(1.0f);
        for (const std::uint16_t model : kCentredOnly) {
            EXPECT_TRUE(set->contains(model)) << "model " << model;
            expectedSet.insert(model);
        }
        EXPECT_EQ(set->max_load_factor(), 1.0f);
        EXPECT_EQ(set->bucket_count(), expectedSet.bucket_count());
        EXPECT_EQ(IterationOrder(*set), IterationOrder(expectedSet));
    });
}

}  // namespace
