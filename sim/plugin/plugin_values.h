// The settings' values as the loaded plug-in holds them in its exported globals and
// colour categories, read through the plug-in's own handle.
#pragma once

#include "setting_texts/setting_reading.h"

#include <optional>
#include <string>

namespace sim {

// Null when the plug-in exports no such global; the intensities are not exported.
std::optional<setting_texts::SettingValue> ExportedValue(
    void* pluginHandle, const orvalis::SettingDescription& setting);

// The exported name of the setting's global, e.g. "bDoBBoxCorona" or the mangled name of
// PickupColors::Shotgun; empty for the intensities.
std::string ExportedName(const orvalis::SettingDescription& setting);

// The exported name of the colour category PickupColors::<name>.
std::string ColourCategorySymbol(const std::string& name);

}  // namespace sim
