// Orvalis as the report reaches it: looked up by name in the copy already loaded, never
// linked, so the report loads whether Orvalis is there or not.
#pragma once

#include <orvalis/config.h>
#include <orvalis/logger.h>
#include <orvalis/mod_info.h>
#include <orvalis/settings_table.h>

#include "setting_texts/setting_reading.h"

#include <array>
#include <optional>
#include <string>

namespace report {

// Logger::PrintTag called through its address: the object goes first, as for any member.
using PrintTagFn = void (*)(Logger* self, eLogPrio prio, const char* tag, const char* format, ...);

struct OrvalisLink {
    void* handle = nullptr;  // null: Orvalis is not loaded
    ModInfo* modinfo = nullptr;
    Config* cfg = nullptr;
    Logger* logger = nullptr;
    PrintTagFn printTag = nullptr;
    const char* game = nullptr;  // the game's package it asks for
    bool hookInPlace = false;    // its ProcessGame entry is set: the frame hook is made
};

// Fills what the loaded Orvalis exports; the handle stays null when it is not loaded.
// The handle holds a reference of its own: dlclose it when done.
OrvalisLink FindOrvalis();

// The setting's value as Orvalis holds it in its exported global or colour category; null
// when it exports none (the intensities are internal).
std::optional<setting_texts::SettingValue> ExportedValue(
    const OrvalisLink& orvalis, const orvalis::SettingDescription& setting);

// The text the configuration service hands out for the setting; null when absent.
std::optional<std::string> ConfigText(const OrvalisLink& orvalis,
                                      const orvalis::SettingDescription& setting);

// The texts of Orvalis's configuration as a fresh load of it gives them, through a handle
// of the report's own: what the file holds, before any value Orvalis set in its own handle.
struct FileTexts {
    std::array<std::optional<std::string>, orvalis::kSettings.size()> texts;  // table order
    std::size_t present = 0;  // how many of the settings the file holds
};
FileTexts ReadFileTexts(const OrvalisLink& orvalis);

}  // namespace report
