/*
 * Flattens INI text into section, key and value entries in file order, so tests can check order
 * too.
 */
#include "ini_entries.h"

#include <SimpleIni.h>

std::vector<IniEntry> IniEntries(const std::string& text) {
    CSimpleIniA file;
    // Failed parsing gives the same empty list as text without keys.
    if (file.LoadData(text.data(), text.size()) != SI_OK) {
        return {};
    }
    std::vector<IniEntry> entries;
    CSimpleIniA::TNamesDepend sections;
    file.GetAllSections(sections);
    // SimpleIni lists names alphabetically; sorting restores file order.
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    for (const CSimpleIniA::Entry& section : sections) {
        CSimpleIniA::TNamesDepend keys;
        file.GetAllKeys(section.pItem, keys);
        keys.sort(CSimpleIniA::Entry::LoadOrder());
        for (const CSimpleIniA::Entry& key : keys) {
            entries.push_back({section.pItem, key.pItem, file.GetValue(section.pItem, key.pItem)});
        }
    }
    return entries;
}
