// The settings check's path from a player's file to its report, short of starting the
// plug-in: the file's bytes, read through the stand-in loader's own reader, decoded when
// refused for their encoding alone, linted, each setting's text judged, and the report
// printed as a table and as JSON.
//
// Input: the bytes of Orvalis.ini. Promises: the check takes a file exactly when the
// loader does; a refused file is ignored whole and found; the table holds no control
// character but its line ends, the JSON parses; every judged text gives a verdict.
#include "check_input.h"
#include "check_report.h"
#include "config_lint.h"
#include "settings_check.h"

#include "fuzz_check.h"

#include "setting_texts/setting_reading.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using fuzz::Require;

std::string g_folder;

void RemoveFolder() {
    std::error_code error;
    std::filesystem::remove_all(g_folder, error);
}

// One file for every input, in a folder of this process's own, removed at its exit.
const std::string& InputPath() {
    static const std::string path = [] {
        std::error_code error;
        g_folder =
            (std::filesystem::temp_directory_path(error) / "orvalis-fuzz-check-XXXXXX").string();
        Require(mkdtemp(g_folder.data()) != nullptr, "a temporary folder can be made");
        std::atexit(RemoveFolder);
        return g_folder + "/Orvalis.ini";
    }();
    return path;
}

// The last line of a key wins, as the loader reads the file.
sim::GivenText LastLineOf(const std::string& text) {
    const sim::ConfigLint lines = sim::LintConfig(
        text, [](const std::string&, const std::string&) { return std::optional<std::string>(); });
    return [keys = lines.keys](const std::string& section,
                               const std::string& key) -> std::optional<std::string> {
        std::optional<std::string> found;
        for (const sim::KeyLine& line : keys) {
            if (line.section == section && line.key == key && !line.value.empty()) {
                found = line.value;
            }
        }
        return found;
    };
}

bool HasControlsBesidesLineEnds(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(InputPath(), std::ios::binary | std::ios::trunc) << bytes;

    const sim::CheckInput input = sim::ReadCheckInput(InputPath());
    Require(input.error.empty(), "a regular file is always checked");
    const zarn_loader::ConfigText loader = zarn_loader::ReadConfigText(InputPath());
    Require(input.ignored.has_value() == (loader.status != zarn_loader::ConfigTextStatus::kTaken),
            "the check ignores a file exactly when the loader does");
    Require(!input.copyText || input.ignored || *input.copyText == bytes,
            "a taken file is copied byte for byte");

    sim::CheckResult result;
    result.file = InputPath();
    result.ignored = input.ignored;
    const sim::GivenText given = LastLineOf(input.lintText);
    result.lint = sim::LintConfig(input.lintText, given);
    if (result.ignored) {
        result.lint.encoding.reset();
    }
    for (const orvalis::SettingDescription& setting : orvalis::kSettings) {
        sim::CheckRow row;
        row.setting = &setting;
        row.text = given(setting.section, setting.key);
        row.reading = setting_texts::ReadSetting(setting, row.text);
        row.used = setting_texts::ValueText(setting.kind, row.reading.value);
        Require(row.text.has_value() == (row.reading.verdict != setting_texts::Verdict::kAbsent),
                "a present text gets a verdict of its own");
        result.rows.push_back(std::move(row));
    }
    Require(!result.ignored || result.ExitStatus() == sim::kCheckFound,
            "an ignored file is a finding");

    std::ostringstream table;
    sim::PrintCheck(table, result);
    Require(!HasControlsBesidesLineEnds(table.str()), "the table passes no control character on");
    std::ostringstream json;
    sim::PrintCheckJson(json, result);
    Require(nlohmann::json::accept(json.str()), "the JSON report parses");
    return 0;
}
