/*
 * Gives typed read access to the glow's data inside a loaded plug-in. A factory looks up the
 * exported symbols and keeps their bare addresses; the queries follow them at the time of the
 * call, so they show later changes but need the plug-in to stay mapped. The intensities are copied
 * once from the loader's journal, so the factory must run before that journal is cleared. Colours
 * are matched to categories by address, not by value.
 */
#include "plugin_glow_state.h"

#include "handed_texts.h"
#include "plugin_values.h"

#include <orvalis/settings_table.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sim {
namespace {

// The settings' keys, in the order of GlowSettings' fields of each kind.
constexpr const char* kSwitchKeys[] = {
    "DoBBoxCorona",      "DoMoneyGlowing", "DoCollectiblesGlowing",
    "DisableInCutscene", "EmitLight",      "RandomPickupsGlowing"};
constexpr const char* kCoronaTypeKeys[] = {"MoneyCoronaType", "CollectibleCoronaType",
                                           "CenteredCoronaType", "OtherCoronaType"};
constexpr const char* kScaleKey = "CoronaScale";
constexpr const char* kIntensityKeys[] = {"PickupCoronaIntensity", "PickupCenteredCoronaIntensity",
                                          "PickupOuterCoronaIntensity",
                                          "PickupInnerCoronaIntensity"};
// Categories without a key of their own, free for other plug-ins to map models to.
constexpr const char* kKeylessCategories[] = {"Special2", "Purple"};
constexpr const char* kDefaultCategory = "Default";  // models without an entry of their own
constexpr const char* kMapSymbol = "PickupColorsMap";
constexpr const char* kCentredSymbol = "PickupsOnlyCentered";

const orvalis::SettingDescription& SettingOf(const char* key) {
    for (const orvalis::SettingDescription& setting : orvalis::kSettings) {
        if (std::strcmp(setting.key, key) == 0) {
            return setting;
        }
    }
    return orvalis::kSettings.front();  // every key above is in the table
}

// What the plug-in read for the key: the text handed to it, or its default when absent.
std::uint8_t IntensityRead(const HandedTexts& texts, const char* key) {
    const orvalis::SettingDescription& setting = SettingOf(key);
    const auto handed = texts.find({setting.section, setting.key});
    // An empty text in the journal stands for an absent key, so it takes the table's default just
    // as a missing entry does.
    const std::string text = handed == texts.end() || handed->second.empty()
                                 ? std::string(setting.defaultText)
                                 : handed->second;
    // atoi gives 0 for a text that starts with no number, and the cast keeps the low 8 bits: "300"
    // becomes 300 - 256 = 44, and "-1" becomes 255.
    return static_cast<std::uint8_t>(std::atoi(text.c_str()));
}

// Colour settings come first in table order, then the categories without a key. This order carries
// over to categories_ and to what Categories() returns.
std::vector<std::string> CategoryNames() {
    std::vector<std::string> names;
    for (const orvalis::SettingDescription& setting : orvalis::kSettings) {
        if (setting.kind == orvalis::SettingKind::kColour) {
            names.push_back(setting.key);
        }
    }
    names.insert(names.end(), std::begin(kKeylessCategories), std::end(kKeylessCategories));
    return names;
}

}  // namespace

std::pair<std::optional<PluginGlowState>, std::string> PluginGlowState::Find(void* handle) {
    PluginGlowState state;
    std::string missing;
    auto find = [&](const std::string& symbol) -> const void* {
        // In glibc a null handle means RTLD_DEFAULT and would search the whole process, so it is
        // treated as a missing symbol instead.
        const void* address = handle == nullptr ? nullptr : dlsym(handle, symbol.c_str());
        // The search goes on after a miss, but only the first missing name is kept for the caller.
        if (address == nullptr && missing.empty()) {
            missing = symbol;
        }
        return address;
    };
    for (std::size_t i = 0; i < std::size(kSwitchKeys); ++i) {
        // dlsym knows no types, so the cast is taken on trust: a key in this array must name a
        // global that the plug-in defines as bool.
        state.switches_[i] =
            static_cast<const bool*>(find(ExportedName(SettingOf(kSwitchKeys[i]))));
    }
    for (std::size_t i = 0; i < std::size(kCoronaTypeKeys); ++i) {
        state.coronaTypes_[i] =
            static_cast<const int*>(find(ExportedName(SettingOf(kCoronaTypeKeys[i]))));
    }
    state.coronaScale_ = static_cast<const float*>(find(ExportedName(SettingOf(kScaleKey))));
    for (std::string& name : CategoryNames()) {
        // The symbol is looked up before the next line moves the name away.
        const auto* colour = static_cast<const CRGBA*>(find(ColourCategorySymbol(name)));
        state.categories_.emplace_back(std::move(name), colour);
    }
    for (const auto& [name, colour] : state.categories_) {
        state.default_ = name == kDefaultCategory ? colour : state.default_;
    }
    // The container is read in place through its C++ type, so the plug-in and the simulator must
    // agree on the standard library's layout.
    state.map_ = static_cast<const ColourMap*>(find(kMapSymbol));
    state.centred_ = static_cast<const ModelSet*>(find(kCentredSymbol));
    // Leaves before a state with a null address can be handed out, which is why the queries follow
    // these pointers without a check.
    if (!missing.empty()) {
        return {std::nullopt, missing};
    }
    const HandedTexts texts = TextsHandedOut();
    for (std::size_t i = 0; i < std::size(kIntensityKeys); ++i) {
        state.intensities_[i] = IntensityRead(texts, kIntensityKeys[i]);
    }
    return {state, ""};
}

GlowSettings PluginGlowState::Settings() const {
    // The initialiser goes by position: the indices follow the key arrays above and the places
    // follow the fields of GlowSettings. Reordering one without the others would put values into
    // the wrong settings.
    return GlowSettings{*switches_[0],    *switches_[1],    *switches_[2],    *switches_[3],
                        *switches_[4],    *switches_[5],    intensities_[0],  intensities_[1],
                        intensities_[2],  intensities_[3],  *coronaTypes_[0], *coronaTypes_[1],
                        *coronaTypes_[2], *coronaTypes_[3], *coronaScale_};
}

// Two categories with equal colour values stay apart, because their addresses differ. An address
// outside the categories is given as text.
std::string PluginGlowState::CategoryName(const CRGBA* colour) const {
    for (const auto& [name, address] : categories_) {
        if (address == colour) {
            return name;
        }
    }
    char text[40];
    std::snprintf(text, sizeof text, "colour at %p", static_cast<const void*>(colour));
    return text;
}

ModelColour PluginGlowState::ColourOf(std::uint16_t model) const {
    // A model without an entry takes the default category's colour. A mapped pointer is followed
    // even if it belongs to no category, so its storage must still exist.
    const auto found = map_->find(model);
    const CRGBA* colour = found == map_->end() ? default_ : found->second;
    return {CategoryName(colour), *colour};
}

bool PluginGlowState::IsCentred(std::uint16_t model) const {
    return centred_->count(model) != 0;
}

std::vector<std::pair<std::string, CRGBA>> PluginGlowState::Categories() const {
    std::vector<std::pair<std::string, CRGBA>> categories;
    for (const auto& [name, address] : categories_) {
        categories.emplace_back(name, *address);
    }
    return categories;
}

std::vector<std::pair<std::uint16_t, std::string>> PluginGlowState::MappedModels() const {
    std::vector<std::pair<std::uint16_t, std::string>> models;
    for (const auto& [model, colour] : *map_) {
        models.emplace_back(model, CategoryName(colour));
    }
    // The hash map has no useful order; its model ids are unique, so sorting the pairs orders them
    // by id alone.
    std::sort(models.begin(), models.end());
    return models;
}

std::vector<std::uint16_t> PluginGlowState::CentredModels() const {
    std::vector<std::uint16_t> models(centred_->begin(), centred_->end());
    std::sort(models.begin(), models.end());
    return models;
}

}  // namespace sim
