#include "fuzzed_zarn.h"

#include <orvalis/zarn_services.h>

#include "zarn/service_keys.h"

#include <cstring>

namespace fuzzed_zarn {
namespace {

const char* g_answer = "";

// Reads every text it is given to its end, as a real service would, so that a text the
// store left without its NUL is an AddressSanitizer report.
void ReadWhole(const char* text) {
    volatile std::size_t length = std::strlen(text);
    static_cast<void>(length);
}

class FuzzedConfigService final : public zarn_services::IZarnConfig {
public:
    void* CreateConfigHandle() override { return &handle_; }

    bool LoadConfig(void*, const char* name) override {
        ReadWhole(name);
        return true;
    }

    bool SaveConfig(void*, const char* name) override {
        ReadWhole(name);
        return true;
    }

    const char* GetConfigValue(void*, const char* section, const char* key) override {
        ReadWhole(section);
        ReadWhole(key);
        return g_answer;
    }

    bool SetConfigValue(void*, const char* section, const char* key, const char* value) override {
        ReadWhole(section);
        ReadWhole(key);
        ReadWhole(value);
        return true;
    }

private:
    int handle_ = 0;
};

FuzzedConfigService g_service;

}  // namespace

void SetAnswer(const char* text) {
    g_answer = text;
}

}  // namespace fuzzed_zarn

extern "C" FUZZED_ZARN_API void* GetInterface(const char* key) {
    return std::strcmp(key, kZarnConfigServiceKey) == 0 ? &fuzzed_zarn::g_service : nullptr;
}
