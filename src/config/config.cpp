#include <orvalis/config.h>

ConfigEntry* Config::pLastEntry = nullptr;

Config::Config(const char* name) : bInitialized(false), bNeedsSave(false), szConfigName(name), hConfig(nullptr), pService(nullptr) {}
void Config::Init() {}
void Config::Save() {}
ConfigEntry* Config::Bind(const char*, const char*, const char*) { return nullptr; }
ConfigEntry* Config::Bind(const char*, int, const char*) { return nullptr; }
ConfigEntry* Config::Bind(const char*, float, const char*) { return nullptr; }
ConfigEntry* Config::Bind(const char*, bool, const char*) { return nullptr; }
ConfigEntry* Config::Bind(const char*, rgba_t, const char*) { return nullptr; }
const char* Config::GetString(const char*, const char*, const char*) { return nullptr; }
int Config::GetInt(const char*, int, const char*) { return 0; }
float Config::GetFloat(const char*, float, const char*) { return 0.0f; }
bool Config::GetBool(const char*, bool, const char*) { return false; }
rgba_t Config::GetColor(const char*, rgba_t, const char*) { return 0; }
