/*
 * Works out what a setting's text turns into when it is read, and puts into words whether its form
 * is accepted, what value results and what to write instead. ReadSetting is the way in: it trims a
 * present text and hands it to the reader for the setting's kind, or uses the default when there
 * is none. The readers take the value from a lenient parse and judge the form separately, so a
 * refused text still carries a value. ValueText and SameValue show and compare such values by
 * kind.
 */
#include "setting_texts/setting_reading.h"

#include "setting_texts/rewrite_hints.h"
#include "setting_texts/text_forms.h"

#include <orvalis/colour.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace setting_texts {
namespace {

using orvalis::SettingDescription;
using orvalis::SettingKind;

// The same limits as in ClampCoronaScale of the settings loader: if only one side changes, the
// reported value is no longer the one in use. The messages below spell the numbers out and have to
// change with them.
constexpr float kMinScale = 0.2f;
constexpr float kMaxScale = 1.5f;
constexpr int kLargestByte = 255;

constexpr const char* kColourForms =
    "whole numbers from 0 to 255, red green blue and an optional alpha (255 128 0 or "
    "255 128 0 255), or fractions from 0 to 1 (1.0 0.5 0.0 or 1.0 0.5 0.0 1.0)";
constexpr const char* kSwitchForms = "1 for on or 0 for off";
constexpr const char* kByteForms = "a whole number from 0 to 255";
constexpr const char* kScaleForms = "a number from 0.2 to 1.5 with a point, such as 1.2";

// Output past 255 characters is cut. The values travel as C variable arguments, so a std::string
// has to be passed as its c_str().
std::string Format(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    // A text of blanks only has no first character to keep; without this test substr would throw
    // on npos.
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

std::string Advice(const char* forms) {
    return std::string("write ") + forms;
}

// A rewrite of the user's own text comes first, with the general forms behind it; without one only
// the forms are given.
std::string WithRewrite(std::optional<std::string> rewrite, const char* forms) {
    if (!rewrite) {
        return Advice(forms);
    }
    return "write " + *rewrite + " (accepted: " + forms + ")";
}

std::string OnOff(int whole) {
    return whole != 0 ? "on" : "off";
}

SettingReading ReadSwitch(const std::string& text) {
    // Any non-zero reading becomes 1, so the texts 2 and 1 yield equal values and differ only in
    // their verdict.
    const int whole = WholeReading(text) != 0 ? 1 : 0;
    SettingReading reading{Verdict::kOk, {}, OnOff(whole), ""};
    reading.value.whole = whole;
    // Only these two exact texts pass; other whole numbers still give a value but are reported as
    // out of range.
    if (text == "0" || text == "1") {
        return reading;
    }
    if (IsWholeNumber(text)) {
        reading.verdict = Verdict::kOutOfRange;
        reading.became = "on: any whole number but 0 is on";
        reading.advice = Advice(kSwitchForms);
        return reading;
    }
    reading.verdict = Verdict::kNotAccepted;
    reading.became = Format(
        "%s: only a whole number counts (true reads as 0), and this text "
        "reads as %d",
        OnOff(whole).c_str(), WholeReading(text));
    reading.advice = WithRewrite(SwitchRewrite(text), kSwitchForms);
    return reading;
}

// An intensity keeps the low 8 bits; a corona type keeps the whole number and the game
// takes its low 8 bits.
SettingReading ReadByte(const std::string& text, SettingKind kind) {
    const int whole = WholeReading(text);
    // The mask also gives 0 to 255 for negative numbers: 300 becomes 44 and -1 becomes 255.
    const int low8 = whole & kLargestByte;
    SettingReading reading;
    // For 300 an intensity holds 44 and a corona type holds 300. SameValue therefore finds 300 and
    // 44 equal as intensities but different as corona types.
    reading.value.whole = kind == SettingKind::kIntensity ? low8 : whole;
    reading.became = std::to_string(low8);
    const bool inRange = whole >= 0 && whole <= kLargestByte;
    // Empty for a number in range, so both messages below can append it without a test. An
    // intensity of 300 gives "300, of which it keeps the low 8 bits: 44".
    const std::string kept = inRange ? ""
                             : kind == SettingKind::kIntensity
                                 ? Format(", of which it keeps the low 8 bits: %d", low8)
                                 : Format(", of which the game gets the low 8 bits: %d", low8);
    if (IsWholeNumber(text)) {
        if (!inRange) {
            reading.verdict = Verdict::kOutOfRange;
            reading.became = Format("%d%s", whole, kept.c_str());
            reading.advice = Advice(kByteForms);
        }
        return reading;
    }
    reading.verdict = Verdict::kNotAccepted;
    reading.became =
        Format("%d%s: only the whole number at the start of a text counts (none reads as 0)", whole,
               kept.c_str());
    reading.advice = Advice(kByteForms);
    return reading;
}

// std::clamp needs values that can be ordered, so the caller must replace NaN before this call.
float ClampedScale(float scale) {
    return std::clamp(scale, kMinScale, kMaxScale);
}

SettingReading ReadScale(const std::string& text, const SettingDescription& setting) {
    const float read = FloatReading(text);
    // The default stands in for the value the setting had before, which is what a NaN reading
    // leaves in place.
    const float before = FloatReading(setting.defaultText);
    const float used = ClampedScale(std::isnan(read) ? before : read);
    SettingReading reading;
    reading.value.scale = used;
    reading.became = ValueText(SettingKind::kScale, reading.value);
    const std::string usedText = reading.became;
    if (IsDecimalNumber(text)) {
        // The check uses the number as read, since the clamped one is always within the limits. A
        // text of 2.0 is used as 1.5 and reported as out of range; the limits themselves pass.
        if (read < kMinScale || read > kMaxScale) {
            reading.verdict = Verdict::kOutOfRange;
            reading.became = "used as " + usedText +
                             ", the nearest end of 0.2 to 1.5; the file "
                             "keeps what was written";
            reading.advice = Advice(kScaleForms);
        }
        return reading;
    }
    reading.verdict = Verdict::kNotAccepted;
    // The order of these cases matters. A text such as 0,8 stops at the comma and reads as 0, so
    // the comma case has to come before the one for zero, which would call it no number at all.
    if (std::isnan(read)) {
        reading.became = usedText + ": a text that reads as NaN keeps the default";
    } else if (ScaleRewrite(text)) {
        reading.became = Format("%s: a decimal comma ends the number, so it reads as %g",
                                usedText.c_str(), static_cast<double>(read));
    } else if (read == 0.0f) {
        reading.became = usedText + ": it is not a number, so it reads as 0 and so as 0.2";
    } else {
        reading.became = Format("%s: it reads as %g, as far as it is a number", usedText.c_str(),
                                static_cast<double>(read));
    }
    reading.advice = WithRewrite(ScaleRewrite(text), kScaleForms);
    return reading;
}

// Looks at the shape only: three or four words, each a number. Ranges are not checked, so 300 0 0
// passes, and the caller uses this to tell a wrong number from a wrong text.
bool IsStrictColour(const std::string& text) {
    const auto words = SplitOnSpaces(text);
    if (words.size() != 3 && words.size() != 4) {
        return false;
    }
    return std::all_of(words.begin(), words.end(),
                       [](std::string_view w) { return IsWholeNumber(w) || IsDecimalNumber(w); });
}

// Combines two independent answers: whether ReadColour found a form, and whether the whole text is
// nothing but three or four numbers. Both together are accepted. A form without the strict shape
// means ignored extra text, the strict shape without a form means a number out of range, and
// neither means the text is no colour.
SettingReading ReadColourSetting(const std::string& text) {
    const ColourReading colour = ReadColour(text);
    SettingReading reading;
    reading.value.colour = colour.colour;
    reading.became = ValueText(SettingKind::kColour, reading.value);
    const bool strict = IsStrictColour(text);
    if (colour.inAForm && strict) {
        return reading;
    }
    // Kept aside because the messages below replace the field they are built from.
    const std::string colourText = reading.became;
    reading.advice = WithRewrite(ColourRewrite(text), kColourForms);
    if (colour.inAForm) {
        reading.verdict = Verdict::kNotAccepted;
        reading.became = colourText + ": read from its first numbers, the rest is ignored";
        return reading;
    }
    reading.verdict = strict ? Verdict::kOutOfRange : Verdict::kNotAccepted;
    const char* why = strict ? "a number outside the form's range makes it no colour"
                             : "a text in neither form is no colour";
    reading.became = Format(
        "%s (red green blue alpha): %s, so it is the colour its first "
        "whole number, %d, packs to",
        colourText.c_str(), why, WholeReading(text));
    return reading;
}

SettingReading ReadPresent(const SettingDescription& setting, const std::string& text) {
    switch (setting.kind) {
        case SettingKind::kSwitch:
            return ReadSwitch(text);
        case SettingKind::kIntensity:
        case SettingKind::kCoronaType:
            return ReadByte(text, setting.kind);
        case SettingKind::kScale:
            return ReadScale(text, setting);
        case SettingKind::kColour:
            return ReadColourSetting(text);
    }
    // Reached only when the kind matches no case; the caller then gets a reading with its initial
    // values.
    return {};
}

}  // namespace

SettingReading ReadSetting(const SettingDescription& setting, std::optional<std::string> text) {
    // Tested before trimming, so a text of blanks is not absent: it goes to its kind's reader as
    // an empty text.
    if (!text || text->empty()) {
        // The default runs through the same reader to obtain its value; the verdict, wording and
        // advice that reader chose are then replaced, as there is nothing for the user to correct.
        SettingReading reading = ReadPresent(setting, setting.defaultText);
        reading.verdict = Verdict::kAbsent;
        reading.became = std::string("added with its default, ") + setting.defaultText;
        reading.advice.clear();
        return reading;
    }
    return ReadPresent(setting, Trimmed(*text));
}

std::string ValueText(SettingKind kind, const SettingValue& value) {
    switch (kind) {
        case SettingKind::kSwitch:
            return std::to_string(value.whole) + (value.whole != 0 ? " (on)" : " (off)");
        case SettingKind::kIntensity:
        case SettingKind::kCoronaType:
            return std::to_string(value.whole);
        case SettingKind::kScale: {
            std::string text = Format("%g", static_cast<double>(value.scale));
            // %g prints 1 for 1.0, so a point is added to match the advised form. The letters e
            // and n catch exponents, nan and inf, which must not get a ".0" behind them.
            if (text.find_first_of(".en") == std::string::npos) {
                text += ".0";
            }
            return text;
        }
        case SettingKind::kColour: {
            const CRGBA colour = orvalis::UnpackColour(value.colour);
            return Format("%d %d %d %d", colour.r, colour.g, colour.b, colour.a);
        }
    }
    return "?";
}

// Compares only the member that belongs to the kind; the others may differ without effect.
bool SameValue(SettingKind kind, const SettingValue& value, const SettingValue& other) {
    switch (kind) {
        case SettingKind::kSwitch:
        case SettingKind::kIntensity:
        case SettingKind::kCoronaType:
            return value.whole == other.whole;
        case SettingKind::kScale:
            // Exact equality is enough for scales from ReadScale, which are already clamped: the
            // texts 2.0 and 9.0 both give 1.5 and count as the same.
            return value.scale == other.scale;
        case SettingKind::kColour:
            return value.colour == other.colour;
    }
    return false;
}

// Returns string literals, so the caller may keep the pointer and must not free it.
const char* VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::kOk:
            return "ok";
        case Verdict::kAbsent:
            return "absent";
        case Verdict::kNotAccepted:
            return "not in an accepted form";
        case Verdict::kOutOfRange:
            return "out of range";
    }
    return "?";
}

}  // namespace setting_texts
