// What the loaded plug-in's glow reads, found through the symbols it exports: the
// settings, the colour categories, the model map and the centred set, read at the moment
// they are asked for (another plug-in may have changed them). The four intensities are
// not exported: they are what the loader handed the plug-in for them, kept to 8 bits.
#pragma once

#include <orvalis/colour.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace sim {

struct GlowSettings {
    bool doBBoxCorona;
    bool doMoneyGlowing;
    bool doCollectiblesGlowing;
    bool disableInCutscene;
    bool emitLight;
    bool randomPickupsGlowing;
    std::uint8_t coronaIntensity;
    std::uint8_t centredIntensity;
    std::uint8_t outerIntensity;
    std::uint8_t innerIntensity;
    int moneyCoronaType;
    int collectibleCoronaType;
    int centredCoronaType;
    int otherCoronaType;
    float coronaScale;
};

// A model's colour as the glow finds it: the category's name, or a note for a pointer
// into storage that is no category.
struct ModelColour {
    std::string category;
    CRGBA colour;
};

class PluginGlowState {
public:
    // Null and the missing symbol's name when the plug-in exports not all of it. Read
    // right after the start, while the loader's journal holds the start's reads.
    static std::pair<std::optional<PluginGlowState>, std::string> Find(void* handle);

    GlowSettings Settings() const;
    ModelColour ColourOf(std::uint16_t model) const;
    bool IsCentred(std::uint16_t model) const;
    // Every category by name, in the headers' order.
    std::vector<std::pair<std::string, CRGBA>> Categories() const;
    // Every model of the map with its category's name, by model id.
    std::vector<std::pair<std::uint16_t, std::string>> MappedModels() const;
    std::vector<std::uint16_t> CentredModels() const;

private:
    using ColourMap = std::unordered_map<std::uint16_t, CRGBA*>;
    using ModelSet = std::unordered_set<std::uint16_t>;

    std::string CategoryName(const CRGBA* colour) const;

    const bool* switches_[6]{};
    const int* coronaTypes_[4]{};
    const float* coronaScale_ = nullptr;
    std::uint8_t intensities_[4]{};
    std::vector<std::pair<std::string, const CRGBA*>> categories_;
    const CRGBA* default_ = nullptr;
    const ColourMap* map_ = nullptr;
    const ModelSet* centred_ = nullptr;
};

}  // namespace sim
