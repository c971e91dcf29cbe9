/*
 * Puts what became of Orvalis's settings into words: a status, a verdict for each setting and a
 * log line for those worth a look. CheckedSettings loads the file's texts once, then walks the
 * table in order, classifying each text, finding the value in use and building the sentences from
 * both. It needs a link whose modinfo, cfg and configuration service are set, since they are used
 * unchecked.
 */
#include "setting_lines.h"

#include <orvalis/settings_table.h>

#include "setting_texts/printable_text.h"
#include "setting_texts/setting_reading.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace report {
namespace {

using orvalis::SettingDescription;
using orvalis::SettingKind;
using setting_texts::SettingReading;
using setting_texts::Verdict;

constexpr std::size_t kSettingCount = orvalis::kSettings.size();

// An absent setting runs on its default, so it counts as nothing to look at.
bool NeedsALook(const SettingReading& reading) {
    return reading.verdict != Verdict::kOk && reading.verdict != Verdict::kAbsent;
}

// Orvalis keeps the intensities internal: it stores the low 8 bits of the whole number
// read, which is what the classifier's reading holds for them.
std::string UsedValue(const OrvalisLink& orvalis, const SettingDescription& setting,
                      const SettingReading& reading) {
    if (setting.kind == SettingKind::kIntensity) {
        return setting_texts::ValueText(setting.kind, reading.value);
    }
    // Empty when the setting has no exported name or the loaded Orvalis lacks that symbol.
    const auto exported = ExportedValue(orvalis, setting);
    if (!exported) {
        return "a value it does not export";
    }
    return setting_texts::ValueText(setting.kind, *exported);
}

std::string LookLine(const SettingDescription& setting, const std::string& text,
                     const SettingReading& reading, const std::string& used) {
    return std::string("[") + setting.section + "] " + setting.key + ": " +
           setting_texts::Quoted(text) + " is " + setting_texts::VerdictName(reading.verdict) +
           ", it became " + reading.became + "; Orvalis uses " + used + "; " + reading.advice;
}

std::string FileVerdict(const std::optional<std::string>& text, const SettingReading& reading,
                        const std::string& used, bool fileRead) {
    // Tested first: with nothing read from the file, the reading rests on what Orvalis's own
    // handle answers, so its verdict would say nothing about the file.
    if (!fileRead) {
        return "not read: the file was ignored; Orvalis uses its default, " + used;
    }
    if (reading.verdict == Verdict::kAbsent) {
        return "absent: Orvalis uses its default, " + used;
    }
    if (reading.verdict == Verdict::kOk) {
        return "ok: Orvalis uses " + used;
    }
    return std::string(setting_texts::VerdictName(reading.verdict)) + ": " +
           setting_texts::Quoted(*text) + " became " + reading.became + "; Orvalis uses " + used +
           "; " + reading.advice;
}

std::string ActiveOn(const OrvalisLink& orvalis) {
    const char* game =
        orvalis.game != nullptr && orvalis.game[0] != '\0' ? orvalis.game : "its game";
    return setting_texts::Printable(std::string("Orvalis ") + orvalis.modinfo->szVersion +
                                    " active on " + game);
}

std::string Status(const OrvalisLink& orvalis, bool fileRead, bool allDefaults, std::size_t looks) {
    const std::string all = std::to_string(kSettingCount);
    if (!fileRead) {
        return ActiveOn(orvalis) +
               ", but Orvalis.ini was not read: the loader ignored the file whole or could not "
               "write it, so all " +
               all +
               " settings run on their defaults and every edit in it is lost; check the file "
               "on a desktop (one saved as UTF-16 must be saved as UTF-8)";
    }
    if (allDefaults) {
        return ActiveOn(orvalis) + ": all " + all +
               " settings at their defaults; if you edited Orvalis.ini, none of your edits was "
               "read (check its section and key names)";
    }
    return ActiveOn(orvalis) + ": " + all + " settings read, " + std::to_string(looks) +
           " need a look";
}

}  // namespace

Findings CheckedSettings(const OrvalisLink& orvalis) {
    const FileTexts file = ReadFileTexts(orvalis);
    // One non-empty text under a known key is enough; with none, every verdict below takes the
    // "not read" wording.
    const bool fileRead = file.present > 0;
    Findings findings;
    bool allDefaults = true;
    std::size_t looks = 0;
    for (std::size_t i = 0; i < kSettingCount; ++i) {
        const SettingDescription& setting = orvalis::kSettings[i];
        std::optional<std::string> text = file.texts[i];
        // A key that is absent or empty in the fresh load falls back to the text in Orvalis's own
        // handle, which may be one Orvalis set there.
        if (!text) {
            text = ConfigText(orvalis, setting);
        }
        const SettingReading reading = setting_texts::ReadSetting(setting, text);
        const std::string used = UsedValue(orvalis, setting, reading);
        // Compares text, not value: a CoronaScale of "1.0" differs from the default "1.000000".
        // One differing or missing text keeps the flag false for the rest of the loop.
        allDefaults = allDefaults && text && *text == setting.defaultText;
        SettingFinding finding{&setting, FileVerdict(text, reading, used, fileRead), false, ""};
        // An unread file gets no line per setting, as the status covers it whole. The dereference
        // of text below counts on a missing text being read as kAbsent, which NeedsALook turns
        // down.
        if (fileRead && NeedsALook(reading)) {
            finding.needsALook = true;
            finding.lookLine = LookLine(setting, *text, reading, used);
            ++looks;
        }
        findings.settings.push_back(std::move(finding));
    }
    // Stays at info even when some settings need a look, since each of those lines is logged as
    // its own warning.
    findings.priority = fileRead ? LOGP_INFO : LOGP_WARN;
    findings.status = Status(orvalis, fileRead, allDefaults, looks);
    return findings;
}

// The empty settings list is what makes WriteReportFile put kNotChecked under every key.
Findings NotChecked(eLogPrio priority, std::string status) {
    return Findings{priority, std::move(status), {}};
}

}  // namespace report
