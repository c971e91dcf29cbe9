#include <orvalis/colour_text.h>
#include <orvalis/config.h>

#include "config/config_text.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// 2^31: the first float beyond INT_MAX; its negative is INT_MIN exactly.
constexpr float kIntRangeEnd = 2147483648.0f;

// What the device's float-to-int conversion gives: NaN is 0 and values beyond the
// 32-bit range give its nearest end, where a plain cast would be undefined.
int SaturatingTruncate(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= kIntRangeEnd) {
        return INT_MAX;
    }
    if (value <= -kIntRangeEnd) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

double PrintedFraction(int component) {
    return static_cast<double>(static_cast<float>(component) / orvalis::kColourFractionScale);
}

// Every setter that does not skip ends here; saving is left to the store.
void StoreValue(ConfigEntry& entry) {
    Config& owner = *entry.pOwner;
    owner.bNeedsSave = true;
    entry.bLoaded = true;
    owner.pService->SetConfigValue(owner.hConfig, entry.szSection, entry.szKey, entry.szValue);
}

}  // namespace

void ConfigEntry::SetString(const char* text) {
    if (bLoaded && std::strcmp(text, szValue) == 0) {
        return;
    }
    config_text::CopyCut(szValue, text, config_text::kValueMaxChars);
    szValue[sizeof(szValue) - 1] = '\0';
    nIntValue = std::atoi(szValue);
    fFloatValue = static_cast<float>(std::atof(szValue));
    StoreValue(*this);
}

void ConfigEntry::SetInt(int value) {
    if (bLoaded && nIntValue == value) {
        return;
    }
    nIntValue = value;
    fFloatValue = static_cast<float>(value);
    config_text::FormatInt(szValue, sizeof(szValue), value);
    StoreValue(*this);
}

void ConfigEntry::SetFloat(float value) {
    // A NaN never compares equal, so it is stored every time.
    if (bLoaded && fFloatValue == value) {
        return;
    }
    fFloatValue = value;
    nIntValue = SaturatingTruncate(value);
    config_text::FormatFloat(szValue, sizeof(szValue), value);
    StoreValue(*this);
}

void ConfigEntry::SetBool(bool value) {
    const int asInt = value ? 1 : 0;
    if (bLoaded && nIntValue == asInt) {
        return;
    }
    nIntValue = asInt;
    fFloatValue = value ? 1.0f : 0.0f;
    config_text::FormatBool(szValue, sizeof(szValue), value);
    StoreValue(*this);
}

void ConfigEntry::SetColor(rgba_t colour, bool asFractions) {
    const CRGBA components = orvalis::UnpackColour(colour);
    const int red = components.r;
    // The red component alone, not the packed colour, in both text forms.
    nIntValue = red;
    fFloatValue = static_cast<float>(red);
    if (asFractions) {
        std::snprintf(szValue, sizeof(szValue), "%.3f %.3f %.3f %.3f", PrintedFraction(red),
                      PrintedFraction(components.g), PrintedFraction(components.b),
                      PrintedFraction(components.a));
    } else {
        config_text::FormatWholeColour(szValue, sizeof(szValue), colour);
    }
    StoreValue(*this);
}

void ConfigEntry::GetString(char* buffer, std::size_t size) {
    if (size == 0) {
        return;
    }
    config_text::CopyCut(buffer, szValue, size - 1);
}

rgba_t ConfigEntry::ParseColor() {
    // A text in neither form leaves the value it held.
    if (const std::optional<rgba_t> colour = orvalis::ReadColourText(szValue)) {
        nIntValue = static_cast<int>(*colour);
    }
    return static_cast<rgba_t>(nIntValue);
}
