// Which global each row of the public settings table fills, and each global's compiled-in
// default, read from its row: the table stays the one description of the settings.
#pragma once

#include <orvalis/settings_table.h>

#include "glow/default_text.h"
#include "glow/settings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>

namespace setting_bindings {

using Global = std::variant<CRGBA*, std::uint8_t*, bool*, int*, float*>;

struct Binding {
    const char* key;  // the row's key, checked against the table below
    Global global;
};

// In the table's order.
inline constexpr std::array<Binding, orvalis::kSettings.size()> kBindings{{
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
    {"PickupCoronaIntensity", &nPickupCoronaIntensity},
    {"PickupCenteredCoronaIntensity", &nPickupCenteredCoronaIntensity},
    {"PickupOuterCoronaIntensity", &nPickupOuterCoronaIntensity},
    {"PickupInnerCoronaIntensity", &nPickupInnerCoronaIntensity},
    {"DoBBoxCorona", &bDoBBoxCorona},
    {"DoMoneyGlowing", &bDoMoneyGlowing},
    {"DoCollectiblesGlowing", &bDoCollectiblesGlowing},
    {"DisableInCutscene", &bDisableInCutscene},
    {"EmitLight", &bEmitLight},
    {"RandomPickupsGlowing", &bRandomPickupsGlowing},
    {"MoneyCoronaType", &nMoneyCoronaType},
    {"CollectibleCoronaType", &nCollectCoronaType},  // key and global differ on purpose
    {"CenteredCoronaType", &nCenteredCoronaType},
    {"OtherCoronaType", &nOtherCoronaType},
    {"CoronaScale", &fCoronaScale},
}};

consteval bool SameText(const char* a, const char* b) {
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

// Each global's type fits one way of reading and storing a row.
constexpr bool Fits(const CRGBA*, const orvalis::SettingDescription& row) {
    return row.kind == orvalis::SettingKind::kColour &&
           row.storage == orvalis::SettingStorage::kAsRead;
}
constexpr bool Fits(const std::uint8_t*, const orvalis::SettingDescription& row) {
    return row.kind == orvalis::SettingKind::kIntensity &&
           row.storage == orvalis::SettingStorage::kLow8Bits;
}
constexpr bool Fits(const bool*, const orvalis::SettingDescription& row) {
    return row.kind == orvalis::SettingKind::kSwitch &&
           row.storage == orvalis::SettingStorage::kLowestBit;
}
constexpr bool Fits(const int*, const orvalis::SettingDescription& row) {
    return row.kind == orvalis::SettingKind::kCoronaType &&
           row.storage == orvalis::SettingStorage::kAsRead;
}
constexpr bool Fits(const float*, const orvalis::SettingDescription& row) {
    return row.kind == orvalis::SettingKind::kScale &&
           row.storage == orvalis::SettingStorage::kClamped;
}

consteval bool BindingsMatchTheTable() {
    for (std::size_t i = 0; i < kBindings.size(); ++i) {
        if (!SameText(kBindings[i].key, orvalis::kSettings[i].key) ||
            !std::visit([&](auto* global) { return Fits(global, orvalis::kSettings[i]); },
                        kBindings[i].global)) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (kBindings[j].global == kBindings[i].global) {
                return false;
            }
        }
    }
    return true;
}
static_assert(BindingsMatchTheTable(), "a binding's key, type or global does not fit its row");

template <typename T>
consteval const char* DefaultTextOf(T* global) {
    for (std::size_t i = 0; i < kBindings.size(); ++i) {
        const auto* bound = std::get_if<T*>(&kBindings[i].global);
        if (bound != nullptr && *bound == global) {
            return orvalis::kSettings[i].defaultText;
        }
    }
    throw "the global has no row in the settings table";
}

// The compiled-in value of a bound global, stored as a read value would be.
consteval CRGBA DefaultOf(CRGBA* global) {
    return default_text::ReadColour(DefaultTextOf(global));
}
consteval std::uint8_t DefaultOf(std::uint8_t* global) {
    return static_cast<std::uint8_t>(default_text::ReadWhole(DefaultTextOf(global)));
}
consteval bool DefaultOf(bool* global) {
    return (default_text::ReadWhole(DefaultTextOf(global)) & 1) != 0;
}
consteval int DefaultOf(int* global) {
    return default_text::ReadWhole(DefaultTextOf(global));
}
consteval float DefaultOf(float* global) {
    return default_text::ReadDecimal(DefaultTextOf(global));
}

}  // namespace setting_bindings
