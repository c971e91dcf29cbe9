#include "setting_lines.h"

#include <orvalis/settings_table.h>

#include "setting_texts/setting_reading.h"

#include <cstddef>

namespace report {
namespace {

using orvalis::SettingDescription;
using orvalis::SettingKind;
using setting_texts::SettingReading;
using setting_texts::Verdict;

bool NeedsALook(const SettingReading& reading) {
    return reading.verdict == Verdict::kNotAccepted || reading.verdict == Verdict::kOutOfRange;
}

// Orvalis keeps the intensities internal: it stores the low 8 bits of the whole number
// read, which is what the classifier's reading holds for them.
std::string UsedValue(const OrvalisLink& orvalis, const SettingDescription& setting,
                      const SettingReading& reading) {
    if (setting.kind == SettingKind::kIntensity) {
        return setting_texts::ValueText(setting.kind, reading.value);
    }
    const auto exported = ExportedValue(orvalis, setting);
    if (!exported) {
        return "a value it does not export";
    }
    return setting_texts::ValueText(setting.kind, *exported);
}

std::string LookLine(const SettingDescription& setting, const std::string& text,
                     const SettingReading& reading, const std::string& used) {
    return std::string("[") + setting.section + "] " + setting.key + ": \"" + text + "\" is " +
           setting_texts::VerdictName(reading.verdict) + ", it became " + reading.became +
           "; Orvalis uses " + used + "; " + reading.advice;
}

const char* TextOr(const char* text, const char* otherwise) {
    return text != nullptr && text[0] != '\0' ? text : otherwise;
}

}  // namespace

std::vector<ReportLine> SettingsLines(const OrvalisLink& orvalis) {
    std::vector<ReportLine> looks;
    for (const SettingDescription& setting : orvalis::kSettings) {
        const std::optional<std::string> text = ConfigText(orvalis, setting);
        const SettingReading reading = setting_texts::ReadSetting(setting, text);
        if (NeedsALook(reading)) {
            looks.push_back({LOGP_WARN, LookLine(setting, *text, reading,
                                                 UsedValue(orvalis, setting, reading))});
        }
    }
    const std::string summary = std::string("Orvalis ") + orvalis.modinfo->szVersion +
                                " active on " + TextOr(orvalis.game, "its game") + ": " +
                                std::to_string(orvalis::kSettings.size()) + " settings read, " +
                                std::to_string(looks.size()) + " need a look";
    std::vector<ReportLine> lines{{LOGP_INFO, summary}};
    lines.insert(lines.end(), looks.begin(), looks.end());
    return lines;
}

}  // namespace report
