// The public settings table is what the plug-in does and what the README tells players:
// a first start writes exactly its rows, and the README's table lists exactly them.
#include <orvalis/settings_table.h>

#include "child_process.h"
#include "plugin_process.h"

#include <SimpleIni.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orvalis::kSettings;
using orvalis::SettingDescription;
using orvalis::SettingKind;

std::string Row(const std::string& section, const std::string& key, const std::string& value) {
    return section + "/" + key + " = " + value;
}

std::vector<std::string> TableRows() {
    std::vector<std::string> rows;
    for (const SettingDescription& setting : kSettings) {
        rows.push_back(Row(setting.section, setting.key, setting.defaultText));
    }
    return rows;
}

TEST(SettingsTable, IsWhatAFirstStartWritesInItsOrder) {
    RunInChild([] {
        PluginProcess process;
        zarn_loader::ClearConfigCalls();
        ASSERT_EQ(process.Start().status, zarn_loader::ModLoadStatus::kLoaded);

        std::vector<std::string> written;
        for (const zarn_loader::ConfigCall& call : zarn_loader::ConfigCalls()) {
            if (call.operation == "SetConfigValue") {
                written.push_back(Row(call.section, call.key, call.value));
            }
        }
        EXPECT_EQ(written, TableRows());

        CSimpleIniA file;
        const std::string text = process.ReadConfig();
        ASSERT_EQ(file.LoadData(text.data(), text.size()), SI_OK);
        std::vector<std::string> stored;
        for (const SettingDescription& setting : kSettings) {
            const char* value = file.GetValue(setting.section, setting.key);
            stored.push_back(
                Row(setting.section, setting.key, value != nullptr ? value : "(none)"));
        }
        EXPECT_EQ(stored, TableRows()) << text;
        int keys = 0;
        CSimpleIniA::TNamesDepend sections;
        file.GetAllSections(sections);
        for (const CSimpleIniA::Entry& section : sections) {
            keys += file.GetSectionSize(section.pItem);
        }
        EXPECT_EQ(keys, static_cast<int>(kSettings.size())) << text;
    });
}

// What the README's "Accepted values" column says for each kind.
const char* AcceptedValues(SettingKind kind) {
    switch (kind) {
        case SettingKind::kSwitch:
            return "1 or 0";
        case SettingKind::kIntensity:
        case SettingKind::kCoronaType:
            return "0 to 255";
        case SettingKind::kScale:
            return "0.2 to 1.5";
        case SettingKind::kColour:
            return "colour";
    }
    return "?";
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream parts(line.substr(1));
    std::string cell;
    while (std::getline(parts, cell, '|')) {
        const auto first = cell.find_first_not_of(' ');
        const auto last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
}

// Section, key, default and accepted values of every row of the README's settings table.
std::vector<std::string> ReadmeRows() {
    std::ifstream readme(README_PATH);
    std::vector<std::string> rows;
    std::string line;
    bool inTable = false;
    while (std::getline(readme, line)) {
        if (line.rfind("| Section | Key | Default | Accepted values |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (inTable && line.rfind("|---", 0) == 0) {
            continue;
        }
        if (inTable && line.rfind("| ", 0) != 0) {
            break;
        }
        if (inTable) {
            const std::vector<std::string> cells = Cells(line);
            if (cells.size() >= 4) {
                rows.push_back(Row(cells[0], cells[1], cells[2]) + " (" + cells[3] + ")");
            }
        }
    }
    return rows;
}

TEST(SettingsTable, IsTheReadmesSettingsTable) {
    std::vector<std::string> expected;
    for (const SettingDescription& setting : kSettings) {
        expected.push_back(Row(setting.section, setting.key, setting.defaultText) + " (" +
                           AcceptedValues(setting.kind) + ")");
    }
    std::vector<std::string> listed = ReadmeRows();
    ASSERT_FALSE(listed.empty()) << "no settings table in " << README_PATH;
    // The README groups the rows for reading; the set is what must agree.
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
}

}  // namespace
