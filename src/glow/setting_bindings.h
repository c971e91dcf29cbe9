// Which global each row of the public settings table fills, and each global's compiled-in
// default, read from its row: the table stays the one description of the settings.
#pragma once

#include <orvalis/settings_table.h>

#include "glow/default_text.h"
#include "glow/settings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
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

// Compared as strings and by type only: a sanitizer build does not fold comparisons of
// global addresses in constant expressions.
consteval bool BindingsMatchTheTable() {
    for (std::size_t i = 0; i < kBindings.size(); ++i) {
        if (!SameText(kBindings[i].key, orvalis::kSettings[i].key) ||
            !std::visit([&](auto* global) { return Fits(global, orvalis::kSettings[i]); },
                        kBindings[i].global)) {
            return false;
        }
    }
    return true;
}
static_assert(BindingsMatchTheTable(), "a binding's key or type does not fit its row");

// Globals are told apart as template arguments, which needs no address comparison.
template <auto* Global>
struct GlobalTag {};

template <std::size_t Row>
inline constexpr auto* kBoundGlobal =
    std::get<kBindings[Row].global.index()>(kBindings[Row].global);

template <auto* Global, std::size_t... Rows>
consteval std::size_t RowOf(std::index_sequence<Rows...>) {
    constexpr bool kIsRow[] = {std::is_same_v<GlobalTag<kBoundGlobal<Rows>>, GlobalTag<Global>>...};
    for (std::size_t row = 0; row < sizeof...(Rows); ++row) {
        if (kIsRow[row]) {
            return row;
        }
    }
    throw "the global has no row in the settings table";
}

// A default text read as the load stores a value of the global's type.
consteval CRGBA ReadDefault(std::type_identity<CRGBA>, const char* text) {
    return default_text::ReadColour(text);
}
consteval std::uint8_t ReadDefault(std::type_identity<std::uint8_t>, const char* text) {
    return static_cast<std::uint8_t>(default_text::ReadWhole(text));
}
consteval bool ReadDefault(std::type_identity<bool>, const char* text) {
    return (default_text::ReadWhole(text) & 1) != 0;
}
consteval int ReadDefault(std::type_identity<int>, const char* text) {
    return default_text::ReadWhole(text);
}
consteval float ReadDefault(std::type_identity<float>, const char* text) {
    return default_text::ReadDecimal(text);
}

// The compiled-in value of a bound global: its row's default text.
template <auto* Global>
consteval auto DefaultOf() {
    constexpr std::size_t kRow = RowOf<Global>(std::make_index_sequence<kBindings.size()>{});
    return ReadDefault(std::type_identity<std::remove_pointer_t<decltype(Global)>>{},
                       orvalis::kSettings[kRow].defaultText);
}

}  // namespace setting_bindings
