// A typed layer over the loader's configuration service: reads with defaults that are
// written back when a key is missing, and bound entries that can be set. Stable within
// a major version. No lock guards a store or its entries: use each from one thread.
#pragma once

#include <orvalis/abi_guard.h>
#include <orvalis/colour.h>
#include <orvalis/export.h>
#include <orvalis/zarn_services.h>

#include <cstddef>

static_assert(sizeof(void*) == 8, "the plug-in is built for 64-bit targets only");

class Config;

// One key of one section, made by Config::Bind and never freed. The setters hand the new
// text to the service at once and mark the store for saving; Config::Save writes it.
struct ORVALIS_EXPORT ConfigEntry {
    // Unchanged values are skipped, except by SetColor. Texts longer than 382 are cut.
    void SetString(const char* text);
    void SetInt(int value);      // stored as "%d"
    void SetFloat(float value);  // stored as "%f"
    void SetBool(bool value);    // stored as "1" or "0"
    // "r g b a" as whole numbers, or with asFractions as "%.3f" fractions of 255.
    void SetColor(rgba_t colour, bool asFractions = false);
    // Copies the value text into the buffer, cut to fit and NUL-terminated.
    void GetString(char* buffer, std::size_t size);
    // The value text as a colour in either of SetColor's forms (three numbers: alpha 255);
    // a text in neither form leaves nIntValue as it was and returns it.
    rgba_t ParseColor();

    Config* pOwner;            // the store the entry belongs to
    bool bLoaded;              // a value has been stored
    bool bChangedFromDefault;  // the configuration held another value than the default
    char szSection[64];        // at most 63 characters
    char szKey[64];            // at most 63 characters
    float fFloatValue;         // the value as a float
    int nIntValue;             // the value as an integer; after ParseColor, the packed colour
    char szValue[384];         // the value text
    char szDefaultValue[384];  // the default's text
};
static_assert(offsetof(ConfigEntry, pOwner) == 0);
static_assert(offsetof(ConfigEntry, bLoaded) == 8);
static_assert(offsetof(ConfigEntry, bChangedFromDefault) == 9);
static_assert(offsetof(ConfigEntry, szSection) == 10);
static_assert(offsetof(ConfigEntry, szKey) == 74);
static_assert(offsetof(ConfigEntry, fFloatValue) == 140);
static_assert(offsetof(ConfigEntry, nIntValue) == 144);
static_assert(offsetof(ConfigEntry, szValue) == 148);
static_assert(offsetof(ConfigEntry, szDefaultValue) == 532);
static_assert(sizeof(ConfigEntry) == 920);

// One named configuration of the loader (the stand-in keeps it as <name>.ini). Keys come
// first and sections last in every call. A key the configuration lacks is written with
// its default and saved at once. Without the loader's configuration service the store
// stays uninitialised: reads give 0, 0.0, false, null or colour 0 and Bind gives null.
class ORVALIS_EXPORT Config {
public:
    // Fetches the service, creates a handle and loads the configuration. The name is
    // kept as a pointer: it must live as long as the store.
    explicit Config(const char* name);

    void Init();  // loads the configuration if the store is not initialised yet
    void Save();  // saves when a value is waiting to be saved

    // A new entry holding the key's value (the default when absent); null when the store
    // is not initialised.
    ConfigEntry* Bind(const char* key, const char* defaultValue, const char* section);
    ConfigEntry* Bind(const char* key, int defaultValue, const char* section);
    ConfigEntry* Bind(const char* key, float defaultValue, const char* section);
    ConfigEntry* Bind(const char* key, bool defaultValue, const char* section);
    ConfigEntry* Bind(const char* key, rgba_t defaultValue, const char* section);

    // The value, or the default when the key is absent. GetString gives the service's own
    // text, which the service may reuse: copy it before the next call into the service.
    const char* GetString(const char* key, const char* defaultValue, const char* section);
    int GetInt(const char* key, int defaultValue, const char* section);
    float GetFloat(const char* key, float defaultValue, const char* section);
    bool GetBool(const char* key, bool defaultValue, const char* section);
    rgba_t GetColor(const char* key, rgba_t defaultValue, const char* section);

    bool bInitialized;                     // the configuration has been loaded
    bool bNeedsSave;                       // a value was handed to the service and not yet saved
    const char* szConfigName;              // the name given to the constructor
    void* hConfig;                         // the service's handle for this configuration
    zarn_services::IZarnConfig* pService;  // the loader's configuration service

    // The entry returned by the latest successful Bind of any store, this plug-in's or not.
    static ConfigEntry* pLastEntry;
};
static_assert(offsetof(Config, bInitialized) == 0);
static_assert(offsetof(Config, bNeedsSave) == 1);
static_assert(offsetof(Config, szConfigName) == 8);
static_assert(offsetof(Config, hConfig) == 16);
static_assert(offsetof(Config, pService) == 24);
static_assert(sizeof(Config) == 32);

// Orvalis's own store, named "Orvalis"; it is read once, by OnModLoad.
ORVALIS_EXPORT extern Config* cfg;
