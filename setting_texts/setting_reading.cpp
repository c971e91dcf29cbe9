/*
 * Reads a setting's text the way the plug-in would and explains the outcome to a player.
 * ReadSetting handles absent texts, trims the rest and passes them to ReadPresent, which picks the
 * reader for the setting's kind. Each reader first works out the value really held, then compares
 * the text with the strict forms to choose the verdict, the explanation and the advice. So a text
 * that is not accepted still carries a value. ReadSetting makes the explanation and advice
 * printable last.
 */
#include "setting_texts/setting_reading.h"

#include "setting_texts/printable_text.h"
#include "setting_texts/rewrite_hints.h"
#include "setting_texts/text_forms.h"

#include <orvalis/colour.h>
#include <orvalis/config.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace setting_texts {
namespace {

using orvalis::SettingDescription;
using orvalis::SettingKind;

constexpr float kMinScale = 0.2f;
constexpr float kMaxScale = 1.5f;
constexpr int kLargestByte = 255;
// SetString keeps the field's size less the NUL after the text and the field's last byte.
constexpr std::size_t kLongestValue = sizeof(ConfigEntry::szValue) - 2;

constexpr const char* kColourForms =
    "whole numbers from 0 to 255, red green blue and an optional alpha (255 128 0 or "
    "255 128 0 255), or fractions from 0 to 1 (1.0 0.5 0.0 or 1.0 0.5 0.0 1.0)";
constexpr const char* kSwitchForms = "1 for on or 0 for off";
constexpr const char* kByteForms = "a whole number from 0 to 255";
constexpr const char* kScaleForms = "a number from 0.2 to 1.5 with a point, such as 1.2";

// The result is cut at 255 characters, and the values must match the format's conversions. Only
// numbers and short texts made here are passed in; a player's own text is joined with std::string
// instead, where its length does not matter.
std::string Format(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    // Without this, a text of blanks alone would go on to substr with npos as its start, which
    // throws.
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

std::string Advice(const char* forms) {
    return std::string("write ") + forms;
}

// The player's intent, written as it is read; the accepted forms where none shows.
std::string WithRewrite(std::optional<std::string> rewrite, const char* forms) {
    return rewrite ? "write " + *rewrite : Advice(forms);
}

std::string OnOff(int whole) {
    return whole != 0 ? "on" : "off";
}

// What atoi made of a text that is not a plain whole number, in a player's words.
std::string WholeReadingText(const std::string& text) {
    const int whole = WholeReading(text);
    // A reading of 0 is ambiguous, so the leading run of signs and digits decides: "abc" has none
    // and does not begin with a number, while "0abc" begins with a real 0.
    if (whole == 0 && !IsWholeNumber(text.substr(0, text.find_first_not_of("+-0123456789")))) {
        return "a text that does not begin with a number reads as 0";
    }
    return Format("only the whole number at its start counts, %d", whole);
}

SettingReading ReadSwitch(const std::string& text) {
    // The value follows the number read and not the word: "true" reads as 0 and so is held as off,
    // while the advice is to write 1.
    const int whole = WholeReading(text) != 0 ? 1 : 0;
    SettingReading reading{Verdict::kOk, {}, OnOff(whole), ""};
    reading.value.whole = whole;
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
    reading.became = OnOff(whole) + ": " + WholeReadingText(text);
    reading.advice = WithRewrite(SwitchRewrite(text), kSwitchForms);
    return reading;
}

// An intensity keeps the low 8 bits; a corona type keeps the whole number and the game
// takes its low 8 bits. Players see it as a number that wraps round past 255.
SettingReading ReadByte(const std::string& text, SettingKind kind) {
    const int whole = WholeReading(text);
    // Masking gives the wrapped number for negatives too: 300 becomes 44 and -1 becomes 255.
    const int low8 = whole & kLargestByte;
    SettingReading reading;
    // For 300 an intensity holds 44, but a corona type holds 300. ExportedValueAt likewise reads a
    // corona type as a full int, so the two can be compared.
    reading.value.whole = kind == SettingKind::kIntensity ? low8 : whole;
    reading.became = std::to_string(low8);
    const bool inRange = whole >= 0 && whole <= kLargestByte;
    // The intensity wording starts with the value held, the corona wording with the number written
    // and then what the game gets.
    const std::string wrapped =
        inRange ? ""
        : kind == SettingKind::kIntensity
            ? Format("%d: %d is outside 0 to 255, so it wraps round (256 is 0, -1 is 255)", low8,
                     whole)
            : Format(
                  "%d; the game gets %d: outside 0 to 255 a number wraps round (256 is 0, "
                  "-1 is 255)",
                  whole, low8);
    if (IsWholeNumber(text)) {
        if (!inRange) {
            reading.verdict = Verdict::kOutOfRange;
            reading.became = wrapped;
            reading.advice = Advice(kByteForms);
        }
        return reading;
    }
    reading.verdict = Verdict::kNotAccepted;
    // Both problems can apply at once: "300abc" is explained as wrapped and also as read only from
    // its leading number. The verdict is then the form, not the range.
    reading.became = (inRange ? reading.became : wrapped) + ": " + WholeReadingText(text);
    reading.advice = WithRewrite(WholeRewrite(text), kByteForms);
    return reading;
}

float ClampedScale(float scale) {
    return std::clamp(scale, kMinScale, kMaxScale);
}

SettingReading ReadScale(const std::string& text, const SettingDescription& setting) {
    const float read = FloatReading(text);
    const float before = FloatReading(setting.defaultText);
    // NaN is replaced before clamping because its comparisons are all false, so std::clamp would
    // let it through. The default is clamped as well.
    const float used = ClampedScale(std::isnan(read) ? before : read);
    SettingReading reading;
    reading.value.scale = used;
    reading.became = ValueText(SettingKind::kScale, reading.value);
    const std::string usedText = reading.became;
    if (IsDecimalNumber(text)) {
        // Both limits are accepted as they are. A 2.0 is held as 1.5, and the explanation names
        // that figure.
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
    // The order of these cases matters. NaN equals nothing, so it is taken out first; "0,5" reads
    // as 0, so the comma case has to come before the zero case to get its own explanation.
    if (std::isnan(read)) {
        reading.became = usedText + ": it is no number, and Orvalis keeps its default";
    } else if (ScaleRewrite(text)) {
        reading.became = Format("%s: a decimal comma ends the number, so it reads as %g",
                                usedText.c_str(), static_cast<double>(read));
    } else if (read == 0.0f) {
        reading.became = usedText + ": it is not a number, so it reads as 0 and so as 0.2";
    } else {
        // Left for texts with a usable start: "1.2x" reads as 1.2 and is held as 1.2.
        reading.became = Format("%s: it reads as %g, as far as it is a number", usedText.c_str(),
                                static_cast<double>(read));
    }
    reading.advice = WithRewrite(ScaleRewrite(text), kScaleForms);
    return reading;
}

// Looks only at the shape, three or four numbers and nothing else, and not at their ranges.
// ReadColourSetting sets this against the parser's own answer to tell a wrong range from a wrong
// form.
bool IsStrictColour(const std::string& text) {
    const auto words = SplitOnSpaces(text);
    if (words.size() != 3 && words.size() != 4) {
        return false;
    }
    return std::all_of(words.begin(), words.end(),
                       [](std::string_view w) { return IsWholeNumber(w) || IsDecimalNumber(w); });
}

SettingReading ReadColourSetting(const std::string& text) {
    const ColourReading colour = ReadColour(text);
    SettingReading reading;
    // The parser gives a colour for every text, so the value is filled in even when the verdict is
    // bad.
    reading.value.colour = colour.colour;
    reading.became = ValueText(SettingKind::kColour, reading.value);
    const bool strict = IsStrictColour(text);
    if (colour.inAForm && strict) {
        return reading;
    }
    const std::string colourText = reading.became;
    reading.advice = WithRewrite(ColourRewrite(text), kColourForms);
    // The parser found its numbers but the text holds more than them, so the colour may be the
    // intended one and only the form is faulted.
    if (colour.inAForm) {
        reading.verdict = Verdict::kNotAccepted;
        reading.became = colourText + ": read from its first numbers, the rest is ignored";
        return reading;
    }
    // Four numbers such as "300 0 0 255" have the right shape, so their range is to blame;
    // "255,0,0" does not even have the shape.
    reading.verdict = strict ? Verdict::kOutOfRange : Verdict::kNotAccepted;
    const char* why = strict ? "a number outside the form's range makes it no colour"
                             : "a text in neither form is no colour";
    // For "255,0,0" the first whole number is 255, which fills only the red byte: the colour shown
    // is 255 0 0 0, with alpha 0.
    reading.became = Format(
        "%s (red green blue alpha): %s, so Orvalis makes a colour of its first whole "
        "number alone, %d",
        colourText.c_str(), why, WholeReading(text));
    return reading;
}

// The store keeps a colour's text cut to its first kLongestValue characters, and reads that.
SettingReading ReadCutColour(const std::string& text) {
    const std::string cut = text.substr(0, kLongestValue);
    SettingReading reading = ReadColourSetting(Trimmed(cut));
    const std::string value = ValueText(SettingKind::kColour, reading.value);
    std::string became =
        Format("cut to its first %zu characters, the most Orvalis keeps, which read as %s",
               kLongestValue, value.c_str());
    // Tested before the verdict is overwritten below; the cut text's own trouble is added to the
    // explanation so that it is not lost.
    if (reading.verdict != Verdict::kOk) {
        became += "; " + reading.became;
    }
    reading.verdict = Verdict::kTooLong;
    reading.became = became;
    // Advice is empty only when the cut text was itself fine. The example then is the colour
    // already held, in its short form, so writing it keeps the same colour.
    if (reading.advice.empty()) {
        reading.advice = "write it in at most " + std::to_string(kLongestValue) +
                         " characters, for example " + value;
    }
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
            // The length is taken before trimming, so blanks at either end count towards the
            // limit. A text of exactly kLongestValue characters is not cut.
            return text.size() > kLongestValue ? ReadCutColour(text)
                                               : ReadColourSetting(Trimmed(text));
    }
    return {};
}

}  // namespace

SettingReading ReadSetting(const SettingDescription& setting, std::optional<std::string> text) {
    // Tested before trimming, so a text of blanks alone is not absent; it is judged like any other
    // text.
    if (!text || text->empty()) {
        // The default goes through the same reader, so the value is the one the plug-in will hold.
        // Its verdict, explanation and advice are then replaced, since the player wrote nothing to
        // correct.
        SettingReading reading = ReadPresent(setting, setting.defaultText);
        reading.verdict = Verdict::kAbsent;
        reading.became = std::string("added with its default, ") + setting.defaultText;
        reading.advice.clear();
        return reading;
    }
    // A colour is cut before it is trimmed, as the store does; the others are read whole.
    SettingReading reading =
        ReadPresent(setting, setting.kind == SettingKind::kColour ? *text : Trimmed(*text));
    // A rewrite may carry a part of the player's text.
    reading.became = Printable(reading.became);
    reading.advice = Printable(reading.advice);
    return reading;
}

// Shows the field that belongs to the kind and ignores the rest. ReadScale and the colour readers
// build their explanations on it, so a change of format here also changes those sentences.
std::string ValueText(SettingKind kind, const SettingValue& value) {
    switch (kind) {
        case SettingKind::kSwitch:
            return std::to_string(value.whole) + (value.whole != 0 ? " (on)" : " (off)");
        case SettingKind::kIntensity:
        case SettingKind::kCoronaType:
            return std::to_string(value.whole);
        case SettingKind::kScale: {
            std::string text = Format("%g", static_cast<double>(value.scale));
            // %g drops the point from whole values, so 1 is shown as "1.0" to match the advised
            // form. The letters keep ".0" off an exponent, nan or inf.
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

// Compares one field only, unlike the defaulted == of SettingValue, which compares all three.
bool SameValue(SettingKind kind, const SettingValue& value, const SettingValue& other) {
    switch (kind) {
        case SettingKind::kSwitch:
        case SettingKind::kIntensity:
        case SettingKind::kCoronaType:
            return value.whole == other.whole;
        case SettingKind::kScale:
            // An exact comparison without tolerance: scales that look alike when printed may still
            // differ, and NaN equals nothing.
            return value.scale == other.scale;
        case SettingKind::kColour:
            return value.colour == other.colour;
    }
    return false;
}

// The names are string literals, so the pointer stays valid and must not be freed.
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
        case Verdict::kTooLong:
            return "too long";
    }
    return "?";
}

}  // namespace setting_texts
