// A typed layer over the loader's configuration service: reads with defaults that are
// written back when a key is missing, and bound entries that can be set.
#pragma once

#include <orvalis/colour.h>
#include <orvalis/export.h>

#include <cstddef>

static_assert(sizeof(void*) == 8, "the plug-in is built for 64-bit targets only");

class IZarnConfig;
class Config;

struct ORVALIS_EXPORT ConfigEntry {
    void SetString(const char* text);
    void SetInt(int value);
    void SetFloat(float value);
    void SetBool(bool value);
    void SetColor(rgba_t colour, bool asFractions = false);
    void GetString(char* buffer, std::size_t size);
    rgba_t ParseColor();

    Config* pOwner;
    bool bLoaded;
    bool bChangedFromDefault;
    char szSection[64];
    char szKey[64];
    float fFloatValue;
    int nIntValue;
    char szValue[384];
    char szDefaultValue[384];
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

class ORVALIS_EXPORT Config {
public:
    explicit Config(const char* name);

    void Init();
    void Save();

    ConfigEntry* Bind(const char* key, const char* defaultValue, const char* section);
    ConfigEntry* Bind(const char* key, int defaultValue, const char* section);
    ConfigEntry* Bind(const char* key, float defaultValue, const char* section);
    ConfigEntry* Bind(const char* key, bool defaultValue, const char* section);
    ConfigEntry* Bind(const char* key, rgba_t defaultValue, const char* section);

    const char* GetString(const char* key, const char* defaultValue, const char* section);
    int GetInt(const char* key, int defaultValue, const char* section);
    float GetFloat(const char* key, float defaultValue, const char* section);
    bool GetBool(const char* key, bool defaultValue, const char* section);
    rgba_t GetColor(const char* key, rgba_t defaultValue, const char* section);

    bool bInitialized;
    bool bNeedsSave;
    const char* szConfigName;
    void* hConfig;
    IZarnConfig* pService;

    // The entry returned by the latest successful Bind of any store.
    static ConfigEntry* pLastEntry;
};
static_assert(offsetof(Config, bInitialized) == 0);
static_assert(offsetof(Config, bNeedsSave) == 1);
static_assert(offsetof(Config, szConfigName) == 8);
static_assert(offsetof(Config, hConfig) == 16);
static_assert(offsetof(Config, pService) == 24);
static_assert(sizeof(Config) == 32);

// The plug-in's own store, named "Orvalis".
ORVALIS_EXPORT extern Config* cfg;
