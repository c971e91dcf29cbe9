#include "loader/settings_load.h"

#include "glow/settings.h"

#include <cmath>
#include <cstdint>

namespace {

struct ColourKey {
    const char* key;
    CRGBA* colour;
};

// Special2 and Purple have no key: no model maps to them.
const ColourKey kColourKeys[] = {
    {"Default", &PickupColors::Default},
    {"Melee", &PickupColors::Melee},
    {"Throwable", &PickupColors::Throwable},
    {"Handgun", &PickupColors::Handgun},
    {"Shotgun", &PickupColors::Shotgun},
    {"Submachine", &PickupColors::Submachine},
    {"Assault", &PickupColors::Assault},
    {"Sniper", &PickupColors::Sniper},
    {"Heavy", &PickupColors::Heavy},
    {"Misc", &PickupColors::Misc},
    {"Health", &PickupColors::Health},
    {"Armour", &PickupColors::Armour},
    {"Gift", &PickupColors::Gift},
    {"Special1", &PickupColors::Special1},
    {"PropertySale", &PickupColors::PropertySale},
    {"PropertyLocked", &PickupColors::PropertyLocked},
    {"Yellow", &PickupColors::Yellow},
};

struct IntensityKey {
    const char* key;
    std::uint8_t* value;
};

const IntensityKey kIntensityKeys[] = {
    {"PickupCoronaIntensity", &nPickupCoronaIntensity},
    {"PickupCenteredCoronaIntensity", &nPickupCenteredCoronaIntensity},
    {"PickupOuterCoronaIntensity", &nPickupOuterCoronaIntensity},
    {"PickupInnerCoronaIntensity", &nPickupInnerCoronaIntensity},
};

struct SwitchKey {
    const char* key;
    bool* value;
};

const SwitchKey kSwitchKeys[] = {
    {"DoBBoxCorona", &bDoBBoxCorona},
    {"DoMoneyGlowing", &bDoMoneyGlowing},
    {"DoCollectiblesGlowing", &bDoCollectiblesGlowing},
    {"DisableInCutscene", &bDisableInCutscene},
    {"EmitLight", &bEmitLight},
    {"RandomPickupsGlowing", &bRandomPickupsGlowing},
};

struct CoronaTypeKey {
    const char* key;
    int* value;
};

// The collectible type's key and global are named differently on purpose.
const CoronaTypeKey kCoronaTypeKeys[] = {
    {"MoneyCoronaType", &nMoneyCoronaType},
    {"CollectibleCoronaType", &nCollectCoronaType},
    {"CenteredCoronaType", &nCenteredCoronaType},
    {"OtherCoronaType", &nOtherCoronaType},
};

constexpr const char* kColorsSection = "Colors";
constexpr const char* kCoronaSection = "CoronaSettings";
constexpr const char* kSettingsSection = "Settings";

constexpr float kMinCoronaScale = 0.2f;
constexpr float kMaxCoronaScale = 1.5f;

rgba_t Pack(CRGBA colour) {
    return static_cast<rgba_t>(colour.r) | static_cast<rgba_t>(colour.g) << 8 |
           static_cast<rgba_t>(colour.b) << 16 | static_cast<rgba_t>(colour.a) << 24;
}

CRGBA Unpack(rgba_t packed) {
    return {static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
            static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 24)};
}

float ClampCoronaScale(float scale) {
    if (scale < kMinCoronaScale) {
        return kMinCoronaScale;
    }
    if (scale > kMaxCoronaScale) {
        return kMaxCoronaScale;
    }
    return scale;
}

}  // namespace

void LoadSettings(Config& store) {
    for (const ColourKey& entry : kColourKeys) {
        *entry.colour = Unpack(store.GetColor(entry.key, Pack(*entry.colour), kColorsSection));
    }
    for (const IntensityKey& entry : kIntensityKeys) {
        *entry.value =
            static_cast<std::uint8_t>(store.GetInt(entry.key, *entry.value, kCoronaSection));
    }
    for (const SwitchKey& entry : kSwitchKeys) {
        *entry.value =
            (static_cast<int>(store.GetBool(entry.key, *entry.value, kSettingsSection)) & 1) != 0;
    }
    for (const CoronaTypeKey& entry : kCoronaTypeKeys) {
        *entry.value = store.GetInt(entry.key, *entry.value, kCoronaSection);
    }
    // A text that reads as NaN keeps the scale it had: NaN must never reach the game.
    const float scale = store.GetFloat("CoronaScale", fCoronaScale, kCoronaSection);
    if (!std::isnan(scale)) {
        fCoronaScale = scale;
    }
    fCoronaScale = ClampCoronaScale(fCoronaScale);
}
