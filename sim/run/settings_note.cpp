/*
 * Sorts the known settings by the text the loader handed out: those without one count as added,
 * the others are read again to count the ones not accepted. One line then tells what became of the
 * file, and further lines tell of ignored keys and of problems, or that all is well. Ignored keys
 * are found by reading the file afresh, because the loop over the handed texts looks up known
 * settings only.
 */
#include "settings_note.h"

#include "config_lint.h"
#include "handed_texts.h"

#include "setting_texts/setting_reading.h"

#include "zarn_loader.h"

#include <string>
#include <vector>

namespace sim {
namespace {

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// The caller gives both forms in full: a count of 1 gives "1 key", while 0 gives "0 keys".
std::string Plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What happened to the file, in one line.
void PrintFileLine(std::ostream& out, const ConfigReport& config,
                   const std::vector<std::string>& added) {
    const std::size_t all = orvalis::kSettings.size();
    switch (config.state) {
        case ConfigState::kNotRead:
            out << "settings:  refused: nothing was read or written, every setting runs on its "
                   "default; to fix it: "
                << config.remedy << "\n";
            return;
        // The verbs follow the count as well: one setting "runs on its default but was not
        // written", two "run on their defaults but were not written". The remedy is joined on only
        // when there is one.
        case ConfigState::kNotSaved:
            out << "settings:  not saved: " << Plural(added.size(), "setting", "settings")
                << " the file lacks " << (added.size() == 1 ? "runs" : "run") << " on "
                << (added.size() == 1 ? "its default" : "their defaults") << " but "
                << (added.size() == 1 ? "was" : "were") << " not written"
                << (config.remedy.empty() ? "" : "; " + config.remedy) << "\n";
            return;
        case ConfigState::kCreated:
            out << "settings:  created: all " << all << " written with their defaults\n";
            return;
        case ConfigState::kCompleted:
            out << "settings:  read; added with their defaults: " << Joined(added) << "\n";
            return;
        case ConfigState::kRead:
            out << "settings:  read, all " << all << " of them\n";
            return;
        // Prints no line about the file, but the caller still goes on to its other lines.
        case ConfigState::kNone:
            return;
    }
}

// Keys Orvalis does not read, by the check's own reading of the file as the loader takes it.
std::size_t IgnoredKeys(const std::string& path) {
    const zarn_loader::ConfigText file = zarn_loader::ReadConfigText(path);
    // A file the loader does not take counts as having no ignored keys, not as an error.
    if (file.status != zarn_loader::ConfigTextStatus::kTaken) {
        return 0;
    }
    // The callback returns null for every pair, so it adds no finding of its own; only the key
    // count is wanted here, as the values are judged in PrintSettingsNote.
    return LintConfig(file.text, [](const std::string&,
                                    const std::string&) { return std::optional<std::string>(); })
        .IgnoredKeyCount();
}

}  // namespace

void PrintSettingsNote(std::ostream& out, const PluginStart& start,
                       const std::string& checkCommand) {
    if (start.configPath.empty()) {
        return;
    }
    const HandedTexts handed = TextsHandedOut();
    std::vector<std::string> added;
    int problems = 0;
    for (const auto& setting : orvalis::kSettings) {
        const auto found = handed.find({setting.section, setting.key});
        // A setting that was never handed out and one handed out empty are treated alike: both are
        // listed as added and neither is judged.
        const std::string text = found == handed.end() ? "" : found->second;
        if (text.empty()) {
            added.push_back(setting.key);
            continue;
        }
        const auto verdict = setting_texts::ReadSetting(setting, text).verdict;
        problems += verdict == setting_texts::Verdict::kOk ? 0 : 1;
    }
    PrintFileLine(out, start.config, added);
    // Nothing was read from a refused file, so counts of its keys and values would tell the user
    // nothing.
    if (start.config.state == ConfigState::kNotRead) {
        return;
    }
    const std::size_t ignored = IgnoredKeys(start.configPath);
    if (ignored > 0) {
        out << "settings:  " << Plural(ignored, "key", "keys") << " in the file "
            << (ignored == 1 ? "is" : "are")
            << " ignored (misspelt, or in a wrong or misspelt section): " << checkCommand
            << " says which\n";
    }
    if (problems > 0) {
        out << "settings:  " << problems << (problems == 1 ? " setting is" : " settings are")
            << " not in an accepted form, out of range or too long: " << checkCommand
            << " says which and how to write them\n";
    } else if (added.size() != orvalis::kSettings.size() && ignored == 0) {
        // Needs at least one setting that had a text: if all were added, there is no reading to
        // approve of. An ignored key also holds this line back, since the line above has already
        // pointed to the check.
        out << "settings:  every setting read is in an accepted form; " << checkCommand
            << " also finds keys Orvalis does not read\n";
    }
}

}  // namespace sim
