// The public settings table is the settings' contract and what the README tells players:
// its rows are the contract's, and the README's table lists exactly them.
#include <orvalis/settings_table.h>

#include "default_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orvalis::kSettings;
using orvalis::SettingDescription;

std::string Row(const std::string& section, const std::string& key, const std::string& value) {
    return section + "/" + key + " = " + value;
}

// The public table is the settings' contract, row for row in the start-up's order (what a
// first start writes of it is the first start's own test).
TEST(SettingsTable, HoldsTheContractsSettingsInReadOrder) {
    std::vector<std::string> contract;
    for (const DefaultSetting& setting : kDefaultSettings) {
        contract.push_back(Row(setting.section, setting.key, setting.text));
    }
    std::vector<std::string> table;
    for (const SettingDescription& setting : kSettings) {
        table.push_back(Row(setting.section, setting.key, setting.defaultText));
    }
    EXPECT_EQ(table, contract);
}

// What the README's "Accepted values" column says for each setting.
std::string AcceptedValues(const DefaultSetting& setting) {
    const std::string section = setting.section;
    if (section == "Colors") {
        return "colour";
    }
    if (section == "Settings") {
        return "1 or 0";
    }
    return std::string(setting.key) == "CoronaScale" ? "0.2 to 1.5" : "0 to 255";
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
    for (const DefaultSetting& setting : kDefaultSettings) {
        expected.push_back(Row(setting.section, setting.key, setting.text) + " (" +
                           AcceptedValues(setting) + ")");
    }
    std::vector<std::string> listed = ReadmeRows();
    ASSERT_FALSE(listed.empty()) << "no settings table in " << README_PATH;
    // The README groups the rows for reading; the set is what must agree.
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
}

}  // namespace
