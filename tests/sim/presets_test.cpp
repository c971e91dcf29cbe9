// The presets a player can put in place of Orvalis.ini: each names the release it was
// checked against on its first line, holds every setting, and is clean under the
// settings check; the default preset is the defaults.
#include "sim_fixture.h"

#include "default_settings.h"

#include <set>
#include <string>

namespace {

const char* const kPresets[] = {"default", "subtle", "far-sight", "colour-vision-safe"};

std::string PresetPath(const std::string& preset) {
    return std::string(ORVALIS_SOURCE_DIR "/presets/") + preset + "/Orvalis.ini";
}

std::set<std::string> SettingNames(const IniValues& values) {
    std::set<std::string> names;
    for (const auto& [section, entries] : values) {
        for (const auto& [key, value] : entries) {
            names.insert(section + "/" + key);
        }
    }
    return names;
}

TEST_F(SimTest, EveryPresetIsCheckedCleanAndComplete) {
    std::set<std::string> everySetting;
    for (const DefaultSetting& setting : kDefaultSettings) {
        everySetting.insert(std::string(setting.section) + "/" + setting.key);
    }
    for (const char* preset : kPresets) {
        SCOPED_TRACE(preset);
        const std::string text = ReadFile(PresetPath(preset));
        ASSERT_FALSE(text.empty());
        const std::string firstLine = text.substr(0, text.find('\n'));
        EXPECT_NE(firstLine.find("Checked against Orvalis " ORVALIS_RELEASE_VERSION "."),
                  std::string::npos)
            << firstLine;
        EXPECT_EQ(SettingNames(ParseIni(text)), everySetting);

        // A copy, so that no run can touch the repository's file.
        WriteFile(InFolder("preset.ini"), text);
        const SimResult check = Run({"--check", "--config", InFolder("preset.ini")});
        EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
        EXPECT_EQ(ReadFile(InFolder("preset.ini")), text) << "the check changed the file";
    }
}

TEST_F(SimTest, DefaultPresetHoldsTheDefaults) {
    const IniValues values = ParseIni(ReadFile(PresetPath("default")));
    for (const DefaultSetting& setting : kDefaultSettings) {
        EXPECT_EQ(values.at(setting.section).at(setting.key), setting.text) << setting.key;
    }
}

}  // namespace
