// A first start on an empty configuration: every key is written with its default, in
// the order the start-up reads them, each followed by one save.
#include "child_process.h"
#include "default_settings.h"
#include "ini_entries.h"
#include "plugin_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DefaultKey = DefaultSetting;
// A reference, so the table stays an array that std::size can count; a plain auto would decay to a
// pointer.
constexpr const auto& kDefaults = kDefaultSettings;

// Flattens a recorded call to one line of text, so that whole sequences compare as strings and a
// mismatch is readable. Fields that a call does not use stay empty, as in "SaveConfig [Orvalis] /
// = ''".
std::string Line(const zarn_loader::ConfigCall& call) {
    return call.operation + " [" + call.name + "] " + call.section + "/" + call.key + " = '" +
           call.value + "'";
}

TEST(FirstStart, WritesEveryKeyWithItsDefaultInReadOrderSavingOnceEach) {
    RunInChild([] {
        PluginProcess process;
        zarn_loader::ClearConfigCalls();
        const zarn_loader::ModLoadResult result = process.Start();
        ASSERT_EQ(result.status, zarn_loader::ModLoadStatus::kLoaded) << result.error;

        const std::vector<zarn_loader::ConfigCall> calls = zarn_loader::ConfigCalls();
        std::vector<std::string> expected = {"CreateConfigHandle [] / = ''",
                                             "LoadConfig [Orvalis] / = ''"};
        // Three calls for each key: the read finds nothing, so the default is set and saved before
        // the next key is read. With n keys the list holds 2 + 3n lines.
        for (const DefaultKey& entry : kDefaults) {
            const std::string place = std::string(entry.section) + "/" + entry.key;
            expected.push_back("GetConfigValue [] " + place + " = ''");
            expected.push_back("SetConfigValue [] " + place + " = '" + entry.text + "'");
            expected.push_back("SaveConfig [Orvalis] / = ''");
        }
        std::vector<std::string> actual;
        for (const zarn_loader::ConfigCall& call : calls) {
            actual.push_back(Line(call));
        }
        // Comparing the whole lists also catches an extra call or a swapped pair, which counts
        // alone would miss.
        EXPECT_EQ(actual, expected);

        const std::vector<IniEntry> stored = IniEntries(process.ReadConfig());
        ASSERT_EQ(stored.size(), std::size(kDefaults)) << process.ReadConfig();
        // The file groups keys by section, each section in the order of its first key.
        std::vector<std::string> expectedFile;
        // The outer loop regroups the read order by section. A default in a fourth section has to
        // be added here too, or it would be missing from the expected list and the comparison
        // would fail.
        for (const char* section : {"Colors", "CoronaSettings", "Settings"}) {
            for (const DefaultKey& entry : kDefaults) {
                if (std::string(entry.section) == section) {
                    expectedFile.push_back(std::string(section) + "/" + entry.key + "=" +
                                           entry.text);
                }
            }
        }
        std::vector<std::string> actualFile;
        for (const IniEntry& entry : stored) {
            actualFile.push_back(entry.section + "/" + entry.key + "=" + entry.value);
        }
        EXPECT_EQ(actualFile, expectedFile);
        EXPECT_TRUE(process.LogLines().empty()) << "a healthy start writes no log line";
    });
}

TEST(FirstStart, ASecondStartReadsTheWrittenDefaultsWithoutWritingOrSaving) {
    RunInChild([] {
        PluginProcess process;
        std::string text;
        // The empty start differs from the first key's section, so that key writes its header. A
        // header follows at each change of section, so a section the table returns to gets a
        // second one.
        const char* section = "";
        for (const DefaultKey& entry : kDefaults) {
            if (std::string(entry.section) != section) {
                section = entry.section;
                text += std::string("[") + section + "]\n";
            }
            text += std::string(entry.key) + " = " + entry.text + "\n";
        }
        process.WriteConfig(text);
        zarn_loader::ClearConfigCalls();
        ASSERT_EQ(process.Start().status, zarn_loader::ModLoadStatus::kLoaded);
        int sets = 0;
        int saves = 0;
        for (const zarn_loader::ConfigCall& call : zarn_loader::ConfigCalls()) {
            sets += call.operation == "SetConfigValue" ? 1 : 0;
            saves += call.operation == "SaveConfig" ? 1 : 0;
        }
        // A present colour is handed back once (nothing pending, so no save).
        EXPECT_EQ(sets, 17);
        // A start over a complete file saves nothing. A key left out of the text above would show
        // here, because a missing key is written with its default and saved.
        EXPECT_EQ(saves, 0);
    });
}

}  // namespace
