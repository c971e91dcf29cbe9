// A test double of the mod loader library: libZarn.so with GetInterface and an in-memory
// IZarnConfig that keeps every call in order. Link it into a test program so that the
// plug-in's dlopen("libZarn.so") finds it already loaded.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zarn_services {
class IZarnConfig;
}

namespace fake_zarn {

enum class Op {
    kGetInterface,  // key holds the interface key asked for
    kCreateConfigHandle,
    kLoadConfig,      // value holds the configuration name
    kSaveConfig,      // value holds the configuration name
    kGetConfigValue,  // value holds the text handed back
    kSetConfigValue,
};

struct Call {
    Op op;
    void* handle;  // the handle passed in, or the one CreateConfigHandle returned
    std::string section;
    std::string key;
    std::string value;

    bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& out, Op op);
std::ostream& operator<<(std::ostream& out, const Call& call);

// Every call since the last ClearCalls(), in order.
const std::vector<Call>& Calls();
void ClearCalls();

// Values are kept per section and key, shared by every handle; SetConfigValue replaces them.
void PresetValue(const std::string& section, const std::string& key, const std::string& value);
void ClearValues();

// GetInterface gives null for this key until AllowAllInterfaces().
void RefuseInterface(const std::string& key);
void AllowAllInterfaces();

// Clears calls, values and refusals.
void Reset();

// The service GetInterface("ZarnConfig") gives while it is not refused.
zarn_services::IZarnConfig* ConfigService();

}  // namespace fake_zarn
