/*
 * Walks the settings table and overwrites each bound global with the store's value, offering the
 * global's present value as the default. The type of pointer in a row's binding picks the Read
 * overload, which converts or limits the value before it is stored.
 */
#include "loader/settings_load.h"

#include <orvalis/colour.h>
#include <orvalis/settings_table.h>

#include "glow/setting_bindings.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <variant>

namespace {

using orvalis::SettingDescription;

constexpr float kMinCoronaScale = 0.2f;
constexpr float kMaxCoronaScale = 1.5f;

float ClampCoronaScale(float scale) {
    // NaN fails both comparisons and would come back unchanged, so the caller has to filter it out
    // first.
    if (scale < kMinCoronaScale) {
        return kMinCoronaScale;
    }
    if (scale > kMaxCoronaScale) {
        return kMaxCoronaScale;
    }
    return scale;
}

// One reading per type of global; the bindings check that it fits the row.
void Read(Config& store, const SettingDescription& row, CRGBA* colour) {
    *colour =
        orvalis::UnpackColour(store.GetColor(row.key, orvalis::PackColour(*colour), row.section));
}

// The cast keeps the low 8 bits: 300 is stored as 44 and -1 as 255.
void Read(Config& store, const SettingDescription& row, std::uint8_t* value) {
    *value = static_cast<std::uint8_t>(store.GetInt(row.key, *value, row.section));
}

void Read(Config& store, const SettingDescription& row, bool* value) {
    *value = (static_cast<int>(store.GetBool(row.key, *value, row.section)) & 1) != 0;
}

void Read(Config& store, const SettingDescription& row, int* value) {
    *value = store.GetInt(row.key, *value, row.section);
}

// The clamp comes last, so it also covers a scale that was kept: a read 9 ends as 1.5, a read 0 as
// 0.2.
void Read(Config& store, const SettingDescription& row, float* scale) {
    // A text that reads as NaN keeps the scale it had: NaN must never reach the game.
    const float read = store.GetFloat(row.key, *scale, row.section);
    if (!std::isnan(read)) {
        *scale = read;
    }
    *scale = ClampCoronaScale(*scale);
}

}  // namespace

void LoadSettings(Config& store) {
    for (std::size_t i = 0; i < orvalis::kSettings.size(); ++i) {
        // Row and binding are paired by index alone, so both tables must keep the same order and
        // length.
        const SettingDescription& row = orvalis::kSettings[i];
        std::visit([&](auto* global) { Read(store, row, global); },
                   setting_bindings::kBindings[i].global);
    }
}
