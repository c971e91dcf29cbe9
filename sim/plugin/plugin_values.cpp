/*
 * Finds the plug-in's exported globals by the names that setting_texts derives, and reads their
 * present values through the plug-in's handle.
 */
#include "plugin_values.h"

#include "setting_texts/exported_names.h"

#include <dlfcn.h>

namespace sim {

std::string ColourCategorySymbol(const std::string& name) {
    return setting_texts::ColourCategorySymbol(name);
}

std::string ExportedName(const orvalis::SettingDescription& setting) {
    return setting_texts::ExportedName(setting);
}

std::optional<setting_texts::SettingValue> ExportedValue(
    void* pluginHandle, const orvalis::SettingDescription& setting) {
    const std::string name = ExportedName(setting);
    if (name.empty() || pluginHandle == nullptr) {
        return std::nullopt;
    }
    const void* address = dlsym(pluginHandle, name.c_str());
    if (address == nullptr) {
        return std::nullopt;
    }
    // The address carries no type, so the setting's kind decides how the bytes there are read.
    return setting_texts::ExportedValueAt(setting.kind, address);
}

}  // namespace sim
