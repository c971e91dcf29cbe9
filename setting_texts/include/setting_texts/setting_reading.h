// What the plug-in makes of one setting's text, and a verdict a player can act on: ok,
// absent, not in an accepted form, out of range or too long, with what the text became
// and how to write it instead.
#pragma once

#include <orvalis/colour.h>
#include <orvalis/settings_table.h>

#include <cstdint>
#include <optional>
#include <string>

namespace setting_texts {

// kTooLong: a colour's text longer than the store keeps, read as the store cuts it.
enum class Verdict { kOk, kAbsent, kNotAccepted, kOutOfRange, kTooLong };

// The value the plug-in holds; the field of the setting's kind counts.
struct SettingValue {
    int whole = 0;       // a switch's 0 or 1, an intensity's byte, a corona type's number
    float scale = 0.0f;  // the corona scale
    rgba_t colour = 0;   // red in bits 0-7 ... alpha in 24-31

    bool operator==(const SettingValue&) const = default;
};

struct SettingReading {
    Verdict verdict = Verdict::kOk;
    SettingValue value;
    std::string became;  // what the text became, for a player
    std::string advice;  // how to write it instead; empty for ok and absent
};

// A null or empty text is absent: the plug-in writes the default in its place.
SettingReading ReadSetting(const orvalis::SettingDescription& setting,
                           std::optional<std::string> text);

// The value as the check shows it: "1 (on)", "44", "0.2", "255 0 0 0".
std::string ValueText(orvalis::SettingKind kind, const SettingValue& value);

// The value of the setting's kind held in `value` equals the one in `other`.
bool SameValue(orvalis::SettingKind kind, const SettingValue& value, const SettingValue& other);

const char* VerdictName(Verdict verdict);

}  // namespace setting_texts
