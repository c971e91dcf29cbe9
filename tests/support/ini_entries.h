// A configuration file's entries as SimpleIni reads them, in the order they stand.
#pragma once

#include <string>
#include <vector>

struct IniEntry {
    std::string section;
    std::string key;
    std::string value;
};

// Sections in file order, each with its keys in file order; empty when the text does not
// read as an INI file.
std::vector<IniEntry> IniEntries(const std::string& text);
