// A store made against the fake loader, with the calls of its construction cleared, and
// builders for the calls a test expects the store or its entries to make.
#pragma once

#include <orvalis/config.h>

#include "fake_zarn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kStoreName = "Test";
inline constexpr const char* kSection = "Settings";
inline constexpr const char* kKey = "Value";
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A colour as the store packs it: red in the lowest byte, alpha in the highest.
constexpr rgba_t Rgba(rgba_t r, rgba_t g, rgba_t b, rgba_t a) {
    return r | g << 8 | b << 16 | a << 24;
}

class ConfigFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fake_zarn::Reset();
        store_.emplace(kStoreName);
        fake_zarn::ClearCalls();
    }

    Config& Store() { return *store_; }

    // An entry in the state the store gives a new one: zero but its owner and names.
    ConfigEntry FreshEntry(const char* section = kSection, const char* key = kKey) {
        ConfigEntry entry{};
        entry.pOwner = &Store();
        std::strcpy(entry.szSection, section);
        std::strcpy(entry.szKey, key);
        return entry;
    }

    fake_zarn::Call GetCall(const std::string& section, const std::string& key,
                            const std::string& returned) {
        return {fake_zarn::Op::kGetConfigValue, Store().hConfig, section, key, returned};
    }
    fake_zarn::Call SetCall(const std::string& section, const std::string& key,
                            const std::string& value) {
        return {fake_zarn::Op::kSetConfigValue, Store().hConfig, section, key, value};
    }
    fake_zarn::Call SetCall(const std::string& value) { return SetCall(kSection, kKey, value); }
    fake_zarn::Call SaveCall() {
        return {fake_zarn::Op::kSaveConfig, Store().hConfig, "", "", kStoreName};
    }
    fake_zarn::Call LoadCall() {
        return {fake_zarn::Op::kLoadConfig, Store().hConfig, "", "", kStoreName};
    }

    // The key already in the loader's store with this text, and a save pending or not.
    void PresetStored(const char* stored, bool pendingBefore) {
        fake_zarn::Reset();
        fake_zarn::PresetValue(kSection, kKey, stored);
        Store().bNeedsSave = pendingBefore;
    }
    // A present key's text goes back to the service; only a save already pending is made.
    void ExpectStoredTextHandedBack(const char* stored, bool pendingBefore) {
        std::vector calls{GetCall(kSection, kKey, stored), SetCall(stored)};
        if (pendingBefore) {
            calls.push_back(SaveCall());
        }
        EXPECT_EQ(fake_zarn::Calls(), calls);
        EXPECT_FALSE(Store().bNeedsSave);
    }

    static std::vector<fake_zarn::Call> CallsOf(fake_zarn::Op op) {
        std::vector<fake_zarn::Call> matching;
        for (const fake_zarn::Call& call : fake_zarn::Calls()) {
            if (call.op == op) {
                matching.push_back(call);
            }
        }
        return matching;
    }

    static std::size_t SaveCount() { return CallsOf(fake_zarn::Op::kSaveConfig).size(); }

private:
    std::optional<Config> store_;
};
