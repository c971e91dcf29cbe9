// Where Orvalis keeps each setting's value for other code to read: an exported global for
// the switches, corona types and scale, a colour category PickupColors::<key> for the
// colours. The intensities are internal.
#pragma once

#include "setting_texts/setting_reading.h"

#include <orvalis/settings_table.h>

#include <string>

namespace setting_texts {

// The exported name of the setting's global, e.g. "bDoBBoxCorona" or the mangled name of
// PickupColors::Shotgun; empty for the intensities.
std::string ExportedName(const orvalis::SettingDescription& setting);

// The exported name of the colour category PickupColors::<name>.
std::string ColourCategorySymbol(const std::string& name);

// The value of a setting of this kind held at its exported global's address.
SettingValue ExportedValueAt(orvalis::SettingKind kind, const void* address);

}  // namespace setting_texts
