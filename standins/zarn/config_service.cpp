/*
 * Serves configurations through opaque handles, each holding one parsed INI document in memory.
 * Loading replaces a handle's document from disk, getting and setting work on memory alone, and
 * saving writes the document back with its closing comments. Each public call is journalled,
 * including those that are then refused. An incoming handle is looked up among the ones created
 * here before it is used.
 */
#include "config_service.h"

#include "call_journal.h"
#include "config_files.h"
#include "trailing_comments.h"
#include "zarn_loader.h"

#include <SimpleIni.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zarn_loader {
namespace {

const char* OrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// Null arguments are journalled as empty strings, because a std::string cannot be built from a
// null pointer.
void Record(const char* operation, const char* name, const char* section, const char* key,
            const char* value) {
    AddToJournal(
        ConfigCall{operation, OrEmpty(name), OrEmpty(section), OrEmpty(key), OrEmpty(value)});
}

struct ConfigHandle {
    CSimpleIniA ini;
    // A file that exists but could not be read is never overwritten through this handle.
    bool loadFailed = false;
    // Taken from the last text loaded and appended on each save, whatever name the save uses.
    std::string trailingComments;
    // The texts GetConfigValue handed out, each valid until its key's value changes.
    std::map<std::pair<std::string, std::string>, std::string> handedOut;
};

// A line break would end the line in the file and let the rest read as another key.
bool HasLineBreak(const char* text) {
    return std::strpbrk(text, "\r\n") != nullptr;
}

class Service final : public IZarnConfig {
public:
    void* CreateConfigHandle() override {
        Record("CreateConfigHandle", nullptr, nullptr, nullptr, nullptr);
        handles_.push_back(std::make_unique<ConfigHandle>());
        ConfigHandle* handle = handles_.back().get();
        // The vector owns the handle and the set only recognises it. The address stays good as the
        // vector grows, because only the unique_ptr moves.
        known_.insert(handle);
        return handle;
    }

    bool LoadConfig(void* handle, const char* name) override {
        Record("LoadConfig", name, nullptr, nullptr, nullptr);
        ConfigHandle* config = Find(handle);
        // A refused handle or name returns before the reset, so the document already loaded is
        // kept.
        if (config == nullptr || !IsConfigName(name)) {
            return false;
        }
        // Everything from the previous load goes first, or its keys would mix with the new file's.
        // The texts in handedOut stay, so pointers given out earlier survive a reload.
        config->ini.Reset();
        config->loadFailed = false;
        config->trailingComments.clear();
        std::string text;
        switch (ReadWholeFile(ConfigFilePath(name), text)) {
            case ReadStatus::kMissing:
                // A missing file is an empty configuration, not an error; the first save creates
                // it.
                return true;
            case ReadStatus::kFailed:
                config->loadFailed = true;
                return false;
            case ReadStatus::kRead:
                break;
        }
        if (config->ini.LoadData(text) < 0) {
            // A failed parse may leave some entries behind, so they are dropped, and saving stays
            // blocked until a later load succeeds.
            config->ini.Reset();
            config->loadFailed = true;
            return false;
        }
        config->trailingComments = TrailingComments(text);
        return true;
    }

    bool SaveConfig(void* handle, const char* name) override {
        Record("SaveConfig", name, nullptr, nullptr, nullptr);
        ConfigHandle* config = Find(handle);
        if (config == nullptr || !IsConfigName(name) || config->loadFailed) {
            return false;
        }
        std::string text;
        // The false leaves out the UTF-8 byte order mark.
        if (config->ini.Save(text, false) < 0) {
            return false;
        }
        return ReplaceFile(ConfigDirectory(), ConfigFileName(name),
                           WithTrailingComments(std::move(text), config->trailingComments));
    }

    const char* GetConfigValue(void* handle, const char* section, const char* key) override {
        // The lookup runs before the journal entry because the entry includes the value found.
        const char* value = Lookup(handle, section, key);
        Record("GetConfigValue", nullptr, section, key, value);
        return value;
    }

    bool SetConfigValue(void* handle, const char* section, const char* key,
                        const char* value) override {
        Record("SetConfigValue", nullptr, section, key, value);
        return Store(handle, section, key, value);
    }

private:
    const char* Lookup(void* handle, const char* section, const char* key) {
        ConfigHandle* config = Find(handle);
        if (config == nullptr || section == nullptr || key == nullptr) {
            return "";
        }
        // The null default tells an absent key from one with an empty value, although the caller
        // gets an empty string for both.
        const char* value = config->ini.GetValue(section, key, nullptr);
        if (value == nullptr) {
            return "";
        }
        // The caller gets a pointer into this copy, not into the INI document, whose strings go
        // away on a reset. Map entries do not move when others are added, and an unchanged value
        // is not reassigned, so repeated reads give the same pointer.
        std::string& kept = config->handedOut[{section, key}];
        if (kept != value) {
            kept = value;
        }
        return kept.c_str();
    }

    bool Store(void* handle, const char* section, const char* key, const char* value) {
        ConfigHandle* config = Find(handle);
        // The null checks come first because strpbrk needs a real string. A value such as "a\nb=1"
        // is refused, since it would read back as a second key b.
        if (config == nullptr || section == nullptr || key == nullptr || value == nullptr ||
            HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) {
            return false;
        }
        return config->ini.SetValue(section, key, value) >= 0;
    }

    // The cast pointer is only compared, not followed, so a null or unknown handle gives null here
    // instead of a bad access.
    ConfigHandle* Find(void* handle) const {
        auto* config = static_cast<ConfigHandle*>(handle);
        return known_.count(config) != 0 ? config : nullptr;
    }

    std::vector<std::unique_ptr<ConfigHandle>> handles_;
    std::set<const ConfigHandle*> known_;
};

}  // namespace

IZarnConfig& ConfigService() {
    static Service service;
    return service;
}

}  // namespace zarn_loader
