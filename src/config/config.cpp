#include <orvalis/config.h>

#include "config/config_text.h"
#include "zarn/service_lookup.h"

#include <cstdlib>
#include <cstring>

ConfigEntry* Config::pLastEntry = nullptr;

namespace {

using config_text::CopyCut;

// Room for the longest "%f" of a float: -FLT_MAX prints in 47 characters. A cut text
// would store a different number than the default it stands for.
constexpr std::size_t kFloatTextSize = 64;
// "%d" of any int fits in 11 characters.
constexpr std::size_t kIntTextSize = 16;

// An entry as the store makes it: all zero but its owner and its (cut) names.
void PrepareEntry(ConfigEntry& entry, Config& owner, const char* section, const char* key) {
    entry = ConfigEntry{};
    entry.pOwner = &owner;
    entry.bLoaded = false;
    CopyCut(entry.szSection, section, config_text::kNameMaxChars);
    CopyCut(entry.szKey, key, config_text::kNameMaxChars);
}

const char* Lookup(Config& store, const char* section, const char* key) {
    return store.pService->GetConfigValue(store.hConfig, section, key);
}

bool IsPresent(const char* text) {
    return text[0] != '\0';
}

// An entry writes under its cut names, so a value the caller's full names miss may stand
// there, a player's edit of the line written at the first start. Names that fit ask once.
const char* LookupForEntry(Config& store, const ConfigEntry& entry, const char* section,
                           const char* key) {
    const char* found = Lookup(store, section, key);
    const bool cut =
        std::strcmp(entry.szSection, section) != 0 || std::strcmp(entry.szKey, key) != 0;
    if (IsPresent(found) || !cut) {
        return found;
    }
    return Lookup(store, entry.szSection, entry.szKey);
}

// Handing a present text back to the service saves only if a save was pending before.
template <typename TakeIn>
void TakeInPresent(Config& store, TakeIn takeIn) {
    const bool wasPending = store.bNeedsSave;
    takeIn();
    if (!wasPending) {
        store.bNeedsSave = false;
    }
}

// A missing key gets its default written back and saved at once.
void WriteBackDefault(Config& store, const char* section, const char* key, const char* text) {
    store.bNeedsSave = true;
    store.pService->SetConfigValue(store.hConfig, section, key, text);
    store.Save();
}

// The steps every binding shares. formatDefault fills szDefaultValue; takePresent takes the
// text found and says whether it differs from the default; takeAbsent stores the default.
template <typename FormatDefault, typename TakePresent, typename TakeAbsent>
ConfigEntry* BindEntry(Config& store, const char* key, const char* section,
                       FormatDefault formatDefault, TakePresent takePresent,
                       TakeAbsent takeAbsent) {
    if (!store.bInitialized) {
        return nullptr;
    }
    // Bound entries live as long as the process: the caller keeps the pointer.
    auto* entry = new ConfigEntry{};
    PrepareEntry(*entry, store, section, key);
    formatDefault(entry->szDefaultValue);
    const char* found = LookupForEntry(store, *entry, section, key);
    if (IsPresent(found)) {
        TakeInPresent(store, [&] { entry->bChangedFromDefault = takePresent(*entry, found); });
    } else {
        entry->bChangedFromDefault = false;
        takeAbsent(*entry);
    }
    store.Save();
    Config::pLastEntry = entry;
    return entry;
}

}  // namespace

Config::Config(const char* name)
    : bInitialized(false),
      bNeedsSave(false),
      szConfigName(name),
      hConfig(nullptr),
      pService(FetchConfigService()) {
    // Without the loader's service the store stays uninitialised and calls nothing.
    if (pService == nullptr) {
        return;
    }
    hConfig = pService->CreateConfigHandle();
    bInitialized = true;
    pService->LoadConfig(hConfig, szConfigName);
}

void Config::Init() {
    // A store that never had a service has nothing to load from.
    if (bInitialized || pService == nullptr) {
        return;
    }
    bInitialized = true;
    pService->LoadConfig(hConfig, szConfigName);
}

void Config::Save() {
    if (!bInitialized || !bNeedsSave) {
        return;
    }
    bNeedsSave = false;
    pService->SaveConfig(hConfig, szConfigName);
}

ConfigEntry* Config::Bind(const char* key, const char* defaultValue, const char* section) {
    return BindEntry(
        *this, key, section,
        [&](char* out) { CopyCut(out, defaultValue, config_text::kDefaultMaxChars); },
        [&](ConfigEntry& entry, const char* found) {
            // Compared before storing: the service may reuse the found text's buffer.
            const bool changed = std::strcmp(found, defaultValue) != 0;
            entry.SetString(found);
            return changed;
        },
        [&](ConfigEntry& entry) { entry.SetString(defaultValue); });
}

ConfigEntry* Config::Bind(const char* key, int defaultValue, const char* section) {
    return BindEntry(
        *this, key, section,
        [&](char* out) {
            config_text::FormatInt(out, sizeof(ConfigEntry::szDefaultValue), defaultValue);
        },
        [&](ConfigEntry& entry, const char* found) {
            entry.SetString(found);
            return entry.nIntValue != defaultValue;
        },
        [&](ConfigEntry& entry) { entry.SetInt(defaultValue); });
}

ConfigEntry* Config::Bind(const char* key, float defaultValue, const char* section) {
    return BindEntry(
        *this, key, section,
        [&](char* out) {
            config_text::FormatFloat(out, sizeof(ConfigEntry::szDefaultValue), defaultValue);
        },
        [&](ConfigEntry& entry, const char* found) {
            entry.SetString(found);
            // A NaN on either side counts as different.
            return !(entry.fFloatValue == defaultValue);
        },
        [&](ConfigEntry& entry) { entry.SetFloat(defaultValue); });
}

ConfigEntry* Config::Bind(const char* key, bool defaultValue, const char* section) {
    return BindEntry(
        *this, key, section,
        [&](char* out) {
            config_text::FormatBool(out, sizeof(ConfigEntry::szDefaultValue), defaultValue);
        },
        [&](ConfigEntry& entry, const char* found) {
            entry.SetString(found);
            return (entry.nIntValue != 0) != defaultValue;
        },
        [&](ConfigEntry& entry) { entry.SetBool(defaultValue); });
}

ConfigEntry* Config::Bind(const char* key, rgba_t defaultValue, const char* section) {
    return BindEntry(
        *this, key, section,
        [&](char* out) {
            config_text::FormatWholeColour(out, sizeof(ConfigEntry::szDefaultValue), defaultValue);
        },
        [&](ConfigEntry& entry, const char* found) {
            entry.SetString(found);
            // The entry keeps the integer reading SetString gave it; only the test parses.
            const int storedInt = entry.nIntValue;
            const rgba_t foundColour = entry.ParseColor();
            entry.nIntValue = storedInt;
            return foundColour != defaultValue;
        },
        [&](ConfigEntry& entry) { entry.SetString(entry.szDefaultValue); });
}

const char* Config::GetString(const char* key, const char* defaultValue, const char* section) {
    if (!bInitialized) {
        return nullptr;
    }
    const char* found = Lookup(*this, section, key);
    if (IsPresent(found)) {
        return found;
    }
    WriteBackDefault(*this, section, key, defaultValue);
    return defaultValue;
}

int Config::GetInt(const char* key, int defaultValue, const char* section) {
    if (!bInitialized) {
        return 0;
    }
    const char* found = Lookup(*this, section, key);
    if (IsPresent(found)) {
        return std::atoi(found);
    }
    char text[kIntTextSize];
    config_text::FormatInt(text, sizeof(text), defaultValue);
    WriteBackDefault(*this, section, key, text);
    return defaultValue;
}

float Config::GetFloat(const char* key, float defaultValue, const char* section) {
    if (!bInitialized) {
        return 0.0f;
    }
    const char* found = Lookup(*this, section, key);
    if (IsPresent(found)) {
        return static_cast<float>(std::atof(found));
    }
    char text[kFloatTextSize];
    config_text::FormatFloat(text, sizeof(text), defaultValue);
    WriteBackDefault(*this, section, key, text);
    return defaultValue;
}

bool Config::GetBool(const char* key, bool defaultValue, const char* section) {
    if (!bInitialized) {
        return false;
    }
    const char* found = Lookup(*this, section, key);
    if (IsPresent(found)) {
        return std::atoi(found) != 0;
    }
    char text[2];
    config_text::FormatBool(text, sizeof(text), defaultValue);
    WriteBackDefault(*this, section, key, text);
    return defaultValue;
}

rgba_t Config::GetColor(const char* key, rgba_t defaultValue, const char* section) {
    if (!bInitialized) {
        return 0;
    }
    ConfigEntry entry;
    PrepareEntry(entry, *this, section, key);
    config_text::FormatWholeColour(entry.szDefaultValue, sizeof(entry.szDefaultValue),
                                   defaultValue);
    const char* found = LookupForEntry(*this, entry, section, key);
    if (IsPresent(found)) {
        TakeInPresent(*this, [&] { entry.SetString(found); });
    } else {
        entry.SetString(entry.szDefaultValue);
    }
    Save();
    return entry.ParseColor();
}
