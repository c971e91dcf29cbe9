/*
 * Tells how the plug-in's settings fared at start, by looking up each entry of orvalis::kSettings
 * in the texts that were handed out. An entry with no text counts as added with its default; any
 * other goes through ReadSetting and counts as a problem unless the verdict is kOk. At most two
 * lines come out, one for the added keys and one for the settings that were read. Without a
 * configuration file nothing is printed.
 */
#include "settings_note.h"

#include "handed_texts.h"

#include "setting_texts/setting_reading.h"

#include <string>
#include <vector>

namespace sim {
namespace {

constexpr const char* kCheckCommand = "./scripts/sim.sh --check (orvalis-sim --check)";

}  // namespace

void PrintSettingsNote(std::ostream& out, const PluginStart& start) {
    if (start.configPath.empty()) {
        return;
    }
    const HandedTexts handed = TextsHandedOut();
    std::vector<std::string> added;
    int problems = 0;
    for (const auto& setting : orvalis::kSettings) {
        // Section and key together form the look-up, so equal keys in two sections stay apart. A
        // setting that was not handed out and one handed out empty are treated alike.
        const auto found = handed.find({setting.section, setting.key});
        const std::string text = found == handed.end() ? "" : found->second;
        if (text.empty()) {
            added.push_back(setting.key);
            continue;
        }
        const auto verdict = setting_texts::ReadSetting(setting, text).verdict;
        problems += verdict == setting_texts::Verdict::kOk ? 0 : 1;
    }
    // When every setting was added none was read, so problems is 0 and neither branch further down
    // prints. With two added and one read badly, the first line names the two keys and the second
    // begins "1 setting is".
    if (added.size() == orvalis::kSettings.size()) {
        out << "settings:  all " << added.size() << " written with their defaults\n";
    } else if (!added.empty()) {
        out << "settings:  added with their defaults:";
        for (std::size_t i = 0; i < added.size(); ++i) {
            out << (i == 0 ? " " : ", ") << added[i];
        }
        out << "\n";
    }
    if (problems > 0) {
        out << "settings:  " << problems << (problems == 1 ? " setting is" : " settings are")
            << " not in an accepted form or out of range: " << kCheckCommand
            << " says which and how to write them\n";
    } else if (added.size() != orvalis::kSettings.size()) {
        out << "settings:  every setting read is in an accepted form; " << kCheckCommand
            << " also finds keys Orvalis does not read\n";
    }
}

}  // namespace sim
