// orvalis-sim --check: loads the plug-in over a temporary copy of a player's
// configuration file and says, setting by setting, what the plug-in made of each text,
// and what else in the file it does not read. The player's file is never written.
#pragma once

#include "check_input.h"
#include "config_lint.h"

#include "setting_texts/setting_reading.h"

#include <optional>
#include <string>
#include <vector>

namespace sim {

struct CheckRow {
    const orvalis::SettingDescription* setting;
    int line = 0;                     // 0: absent from the file
    std::optional<std::string> text;  // what the loader handed the plug-in; null: absent
    setting_texts::SettingReading reading;
    std::string used;      // the value the plug-in uses, from the plug-in itself
    std::string usedNote;  // why the scene could not show it, when it could not
    std::string mismatch;  // non-empty when the plug-in uses another value than read here

    bool HasProblem() const;
};

struct CheckResult {
    std::string file;  // the player's file, as given
    std::vector<CheckRow> rows;
    ConfigLint lint;
    std::optional<IgnoredFile> ignored;
    bool rewritten = false;  // the loader wrote the copy anew (keys were added)
    std::string error;       // non-empty: the check could not run

    int ProblemRows() const;
    int ExitStatus() const;  // 0 clean, 1 something found, 2 could not run
};

inline constexpr int kCheckClean = 0;
inline constexpr int kCheckFound = 1;
inline constexpr int kCheckCannotRun = 2;

// The Orvalis.ini in the folder, or the file itself.
std::string CheckedFile(const std::string& configDir, const std::string& configFile);

CheckResult CheckSettings(const std::string& pluginPath, const std::string& file);

}  // namespace sim
