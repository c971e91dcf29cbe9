/*
 * Answers GetInterface and the configuration service out of one State object and logs those calls
 * there. A test presets values or refusals, lets the plug-in run, then reads the log. The service
 * and the test-side functions share that State without a lock, so their calls must not overlap
 * across threads.
 */
#include "fake_zarn.h"

#include <orvalis/zarn_services.h>

#include "zarn/service_keys.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace fake_zarn {
namespace {

// Reset leaves handlesMade alone, so handles stay distinct from one test to the next.
struct State {
    std::vector<Call> calls;
    std::map<std::pair<std::string, std::string>, std::string> values;
    std::set<std::string> refused;
    std::uintptr_t handlesMade = 0;
};

// Built on first use: the plug-in's static initialisers may call in before ours run.
State& TheState() {
    static State state;
    return state;
}

// Null texts become empty ones, because a std::string cannot be built from null. The log therefore
// cannot tell a null argument from an empty one.
void Record(Op op, void* handle, const char* section, const char* key, const char* value) {
    TheState().calls.push_back(
        Call{op, handle, section ? section : "", key ? key : "", value ? value : ""});
}

class FakeConfigService final : public zarn_services::IZarnConfig {
public:
    // The counter is raised before it is multiplied, so the first handles are 0x1000 and 0x2000
    // and never null.
    void* CreateConfigHandle() override {
        // Distinct, non-null and never dereferenced.
        auto* handle = reinterpret_cast<void*>(++TheState().handlesMade * 0x1000u);
        Record(Op::kCreateConfigHandle, handle, nullptr, nullptr, nullptr);
        return handle;
    }

    // Nothing is read from disk: the values stay as preset or set before.
    bool LoadConfig(void* handle, const char* name) override {
        Record(Op::kLoadConfig, handle, nullptr, nullptr, name);
        return true;
    }

    bool SaveConfig(void* handle, const char* name) override {
        Record(Op::kSaveConfig, handle, nullptr, nullptr, name);
        return true;
    }

    const char* GetConfigValue(void* handle, const char* section, const char* key) override {
        auto& values = TheState().values;
        const auto found = values.find({section, key});
        // Never null: an absent key gives the empty text.
        const char* text = found == values.end() ? "" : found->second.c_str();
        // The log gets its own copy of the text. The returned pointer looks into the stored value,
        // so it holds only until that key is set again or the values are cleared.
        Record(Op::kGetConfigValue, handle, section, key, text);
        return text;
    }

    bool SetConfigValue(void* handle, const char* section, const char* key,
                        const char* value) override {
        Record(Op::kSetConfigValue, handle, section, key, value);
        TheState().values[{section, key}] = value;
        return true;
    }
};

FakeConfigService g_configService;

}  // namespace

std::ostream& operator<<(std::ostream& out, Op op) {
    switch (op) {
        case Op::kGetInterface:
            return out << "GetInterface";
        case Op::kCreateConfigHandle:
            return out << "CreateConfigHandle";
        case Op::kLoadConfig:
            return out << "LoadConfig";
        case Op::kSaveConfig:
            return out << "SaveConfig";
        case Op::kGetConfigValue:
            return out << "GetConfigValue";
        case Op::kSetConfigValue:
            return out << "SetConfigValue";
    }
    // Reached only by a number that is no enumerator. With no default case, compilers can warn
    // when a new Op is not handled above.
    return out << "Op(" << static_cast<int>(op) << ")";
}

std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << call.op << "(handle " << call.handle << ", section \"" << call.section
               << "\", key \"" << call.key << "\", value \"" << call.value << "\")";
}

// This is the live log: later calls append to it and may invalidate iterators, so copy it to keep
// a snapshot.
const std::vector<Call>& Calls() {
    return TheState().calls;
}

void ClearCalls() {
    TheState().calls.clear();
}

// Writes to the map directly, so presetting leaves no SetConfigValue entry in the log.
void PresetValue(const std::string& section, const std::string& key, const std::string& value) {
    TheState().values[{section, key}] = value;
}

void ClearValues() {
    TheState().values.clear();
}

void RefuseInterface(const std::string& key) {
    TheState().refused.insert(key);
}

void AllowAllInterfaces() {
    TheState().refused.clear();
}

void Reset() {
    ClearCalls();
    ClearValues();
    AllowAllInterfaces();
}

zarn_services::IZarnConfig* ConfigService() {
    return &g_configService;
}

}  // namespace fake_zarn

// The loader's one export. The main service IZarn is not faked: it gives null.
extern "C" __attribute__((visibility("default"))) void* GetInterface(const char* key) {
    using namespace fake_zarn;
    // Logged before the decision, so refused and unknown keys show up as well.
    Record(Op::kGetInterface, nullptr, nullptr, key, nullptr);
    if (TheState().refused.count(key) != 0) {
        return nullptr;
    }
    // Building a string compares the characters; comparing the two pointers would not.
    if (std::string(key) == kZarnConfigServiceKey) {
        return ConfigService();
    }
    return nullptr;
}
