// IZarnConfig of the stand-in loader on a fresh configuration folder, with one handle.
#pragma once

#include "temporary_folder.h"
#include "zarn_fixture.h"

#include <string>

// Points the loader at a fresh folder before each test and opens one handle on its configuration
// service; tear-down clears the folder setting so that it does not reach the next test.
class ZarnConfig : public ::testing::Test {
protected:
    static constexpr const char* kName = "Orvalis";

    void SetUp() override {
        ASSERT_FALSE(folder_.Path().empty());
        zarn_loader::SetConfigDirectory(folder_.Path());
        config_ = static_cast<zarn_services::IZarnConfig*>(FetchService(kZarnConfigServiceKey));
        ASSERT_NE(config_, nullptr);
        handle_ = config_->CreateConfigHandle();
    }
    void TearDown() override { zarn_loader::SetConfigDirectory(""); }

    // Copies the text, so a later change to the key cannot alter the result.
    std::string Value(void* handle, const char* section, const char* key) {
        return config_->GetConfigValue(handle, section, key);
    }

    TemporaryFolder folder_;
    zarn_services::IZarnConfig* config_ = nullptr;
    void* handle_ = nullptr;
};
