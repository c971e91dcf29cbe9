/*
 * Runs the plug-in over a copy of the settings file and compares what it uses with what the check
 * reads from the same texts. CheckSettings prepares the input, writes the copy into a temporary
 * folder, points the loader there and starts the plug-in. The texts the loader handed out then
 * feed both the lint and the rows, while the used values come from the plug-in's exports and from
 * a scene run with it. A step that fails fills result.error and ends the check early; the folder
 * goes when the function returns.
 */
#include "settings_check.h"

#include "check_scene.h"
#include "handed_texts.h"
#include "loader_messages.h"
#include "plugin_start.h"
#include "plugin_values.h"

#include "zarn_loader.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>

namespace sim {
namespace {

using orvalis::SettingDescription;
using orvalis::SettingKind;

constexpr const char* kConfigName = "Orvalis";
constexpr const char* kConfigFileName = "Orvalis.ini";
constexpr int kByteMask = 0xFF;

// A folder of its own for the copy, removed with it.
class CheckFolder {
public:
    // mkdtemp puts the real name into `pattern` in place of the X's. On failure path_ stays empty,
    // which CheckSettings tests and which keeps the destructor from removing anything.
    CheckFolder() {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "orvalis-check-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~CheckFolder() {
        if (!path_.empty()) {
            std::error_code error;
            std::filesystem::remove_all(path_, error);
        }
    }
    CheckFolder(const CheckFolder&) = delete;
    CheckFolder& operator=(const CheckFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Returns the reason of a failure, and null on success. Without a text it makes a folder under the
// file's name, so that opening the copy as a file cannot give a text.
std::optional<std::string> WriteCopy(const std::string& path,
                                     const std::optional<std::string>& text) {
    if (!text) {
        std::error_code error;
        return std::filesystem::create_directory(path, error)
                   ? std::nullopt
                   : std::optional<std::string>(error.message());
    }
    std::ofstream copy(path, std::ios::binary);
    copy << *text;
    // A failed open or write leaves the stream in a failed state, so this one test after the flush
    // covers them all.
    return copy.flush() ? std::nullopt : std::optional<std::string>("cannot write it");
}

// Null when the scene drew no such corona. A key that matches none of the three names gets the
// inner intensity, so a new intensity setting needs its own branch here.
std::optional<std::uint8_t> SeenIntensity(const SceneCoronas& scene, std::string_view key) {
    if (key == "PickupCoronaIntensity") {
        return scene.pulseIntensity;
    }
    if (key == "PickupCenteredCoronaIntensity") {
        return scene.centredIntensity;
    }
    if (key == "PickupOuterCoronaIntensity") {
        return scene.outerIntensity;
    }
    return scene.innerIntensity;
}

struct SeenType {
    std::optional<std::uint8_t> type;
    const char* whyNotDrawn;
};

// The reason is filled in whether or not a type was seen; the caller uses it only when the type is
// null. As above, an unmatched key falls through to the last case.
SeenType SeenCoronaType(const SceneCoronas& scene, std::string_view key) {
    if (key == "MoneyCoronaType") {
        return {scene.moneyType, "money does not glow (DoMoneyGlowing is off)"};
    }
    if (key == "CollectibleCoronaType") {
        return {scene.collectibleType, "collectibles do not glow (DoCollectiblesGlowing is off)"};
    }
    if (key == "CenteredCoronaType") {
        return {scene.centredType, "no centred corona was drawn"};
    }
    return {scene.otherType, "no blinking corona was drawn"};
}

std::string Mismatch(const CheckRow& row, const std::string& plugin) {
    return "the check read this text as " +
           setting_texts::ValueText(row.setting->kind, row.reading.value) +
           ", but the plug-in uses " + plugin;
}

// The used value from the plug-in's exported global; the intensities and what the game
// receives of a corona type from the scene.
void FillUsedValue(CheckRow& row, void* handle, const SceneCoronas& scene) {
    const SettingDescription& setting = *row.setting;
    // An intensity is judged by the scene alone and returns before the exports are looked at. Not
    // being drawn leaves only the text in `used`, without a mismatch, since nothing was seen that
    // could differ.
    if (setting.kind == SettingKind::kIntensity) {
        const auto seen = SeenIntensity(scene, setting.key);
        if (!seen) {
            row.used =
                "not drawn in the check's scene (money, collectibles and the faint row "
                "are all off)";
            return;
        }
        row.used = std::to_string(*seen);
        if (*seen != row.reading.value.whole) {
            row.mismatch = Mismatch(row, row.used);
        }
        return;
    }
    const auto exported = ExportedValue(handle, setting);
    if (!exported) {
        row.used = "unknown: the plug-in exports no " + ExportedName(setting);
        // A missing export counts as a mismatch, because the value cannot be confirmed.
        row.mismatch = row.used;
        return;
    }
    row.used = setting_texts::ValueText(setting.kind, *exported);
    if (!setting_texts::SameValue(setting.kind, *exported, row.reading.value)) {
        row.mismatch = Mismatch(row, row.used);
    }
    if (setting.kind == SettingKind::kCoronaType) {
        const SeenType seen = SeenCoronaType(scene, setting.key);
        if (!seen.type) {
            row.used += "; not drawn";
            row.usedNote = std::string("not drawn in the check's scene: ") + seen.whyNotDrawn;
            return;
        }
        row.used += "; the game gets " + std::to_string(*seen.type);
        // The game's number is compared with the low byte of the plug-in's: an exported 300 should
        // arrive as 300 & 0xFF = 44. A mismatch found above is kept, as it comes earlier on the
        // way from text to game.
        if (row.mismatch.empty() && *seen.type != (exported->whole & kByteMask)) {
            row.mismatch = "the game gets " + std::to_string(*seen.type) +
                           ", not the plug-in's number wrapped round into 0 to 255";
        }
    }
}

// The result of the search is dereferenced without a test, so the key must be one in kSettings.
const SettingDescription& SettingOf(std::string_view key) {
    return *std::find_if(orvalis::kSettings.begin(), orvalis::kSettings.end(),
                         [&](const SettingDescription& s) { return key == s.key; });
}

// Texts of different length are unequal, as both ends are given to std::equal. The casts are
// needed because tolower is undefined for negative char values.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The line the plug-in's text came from: the winning one of a repeated key.
int LineOf(const ConfigLint& lint, const SettingDescription& setting,
           const std::optional<std::string>& text) {
    const auto exactly = [&](const KeyLine& key) {
        return key.section == setting.section && key.key == setting.key;
    };
    // A loader that matches regardless of case reads lines written otherwise too.
    const auto ignoringCase = [&](const KeyLine& key) {
        return SameIgnoringCase(key.section, setting.section) &&
               SameIgnoringCase(key.key, setting.key);
    };
    int holding = 0, otherCase = 0, last = 0;
    for (const KeyLine& key : lint.keys) {
        const bool sameText = text && key.value == *text;
        holding = exactly(key) && sameText ? key.line : holding;
        otherCase = ignoringCase(key) && sameText ? key.line : otherCase;
        last = exactly(key) ? key.line : last;
    }
    return holding != 0 ? holding : otherCase != 0 ? otherCase : last;
}

}  // namespace

std::string CheckedFile(const std::string& configDir, const std::string& configFile) {
    // A file named outright wins over the folder; the loader's own folder is asked for only when
    // both are empty.
    if (!configFile.empty()) {
        return configFile;
    }
    const std::string folder = configDir.empty() ? zarn_loader::ConfigDirectory() : configDir;
    return folder + "/" + kConfigFileName;
}

CheckResult CheckSettings(const std::string& pluginPath, const std::string& file) {
    CheckResult result;
    result.file = file;
    const CheckInput input = ReadCheckInput(file);
    if (!input.error.empty()) {
        result.error = input.error;
        return result;
    }
    result.ignored = input.ignored;
    CheckFolder folder;
    if (folder.Path().empty()) {
        result.error = "cannot make a temporary folder for the copy of " + file;
        return result;
    }
    const std::string copyPath = folder.Path() + "/" + kConfigFileName;
    if (auto why = WriteCopy(copyPath, input.copyText)) {
        result.error = "cannot write the copy of " + file + " in " + folder.Path() + ": " + *why;
        return result;
    }
    // Must come before the start, so that the plug-in's configuration is looked up in the folder
    // of the copy.
    zarn_loader::SetConfigDirectory(folder.Path());
    // Holds stderr for the start alone. Replay comes before the status is tested, so the messages
    // also reach the user when the load failed.
    LoaderMessages messages;
    const PluginStart start = StartPlugin(pluginPath);
    messages.Replay(copyPath, file);
    if (start.load.status != zarn_loader::ModLoadStatus::kLoaded) {
        result.error = start.load.error;
        return result;
    }
    // Read again after the start: a text that differs from the one written shows that the copy was
    // changed meanwhile. When a folder stands in for the copy there is no text to compare, and
    // `rewritten` stays false.
    const zarn_loader::ConfigText copied = zarn_loader::ReadConfigText(copyPath);
    result.rewritten = input.copyText && copied.text != *input.copyText;
    const HandedTexts handed = TextsHandedOut();
    const auto given = [&](const std::string& section,
                           const std::string& key) -> std::optional<std::string> {
        const auto found = handed.find({section, key});
        // An empty text counts as none, for the lint and the rows alike.
        if (found == handed.end() || found->second.empty()) {
            return std::nullopt;
        }
        return found->second;
    };
    result.lint = LintConfig(input.lintText, given);
    if (result.ignored) {
        result.lint.encoding.reset();  // the headline names it
    }

    // The scene has to know whether the plug-in picks random phases, so this is taken from the
    // export and not from the file's text. A missing export counts as off.
    const auto randomPhases = ExportedValue(start.load.handle, SettingOf("RandomPickupsGlowing"));
    const SceneCoronas scene = RunCheckScene(randomPhases && randomPhases->whole != 0);
    if (!scene.error.empty()) {
        result.error = scene.error;
        return result;
    }
    // Compared without folder and extension: "Orvalis.ini" has the stem "Orvalis". Had another
    // configuration been loaded, the rows would judge texts the plug-in did not use.
    if (start.configPath.empty() ||
        std::filesystem::path(start.configPath).stem().string() != kConfigName) {
        result.error = "the plug-in did not load its configuration " + std::string(kConfigName);
        return result;
    }
    for (const SettingDescription& setting : orvalis::kSettings) {
        CheckRow row;
        // Points into kSettings, not at a copy, so the row may outlive this loop.
        row.setting = &setting;
        row.text = given(setting.section, setting.key);
        // Zero without a text, and also when the lint knows no line for the key; the sort below
        // puts both last.
        row.line = row.text ? LineOf(result.lint, setting, row.text) : 0;
        row.reading = setting_texts::ReadSetting(setting, row.text);
        FillUsedValue(row, start.load.handle, scene);
        result.rows.push_back(std::move(row));
    }
    // The file's order, then the absent ones in read order.
    std::stable_sort(result.rows.begin(), result.rows.end(),
                     [](const CheckRow& a, const CheckRow& b) {
                         const int left = a.line == 0 ? INT_MAX : a.line;
                         const int right = b.line == 0 ? INT_MAX : b.line;
                         return left < right;
                     });
    return result;
}

}  // namespace sim
