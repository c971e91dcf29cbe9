/*
 * Serves configurations to plug-ins through opaque handles, each holding one INI document in
 * memory. LoadConfig fills a handle from a file, GetConfigValue and SetConfigValue work on memory
 * alone, and SaveConfig writes the whole document back. What a load finds out, such as a failed
 * read, a read-only mode or trailing comments, stays on the handle and governs later saves through
 * it. Every call is also entered in the journal, including those that are refused.
 */
#include "config_service.h"

#include "call_journal.h"
#include "config_files.h"
#include "loader_test_controls.h"
#include "save_temporaries.h"
#include "trailing_comments.h"

#include <SimpleIni.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zarn_loader {
namespace {

// Journal entries hold std::string, which must not be built from a null pointer, so null arguments
// are recorded as empty text.
const char* OrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// A load or save is recorded with what became of its file.
void Record(const char* operation, const char* name, const char* section, const char* key,
            const char* value, const FileResult& result = {}) {
    AddToJournal(ConfigCall{operation, OrEmpty(name), OrEmpty(section), OrEmpty(key),
                            OrEmpty(value), result});
}

FileResult Outcome(FileOutcome outcome, std::string reason = {}, std::string remedy = {}) {
    return {outcome, std::move(reason), std::move(remedy)};
}

constexpr const char* kReadOnly = "the file is read-only (its mode has no write permission)";
constexpr const char* kMakeWritable =
    "make it writable (chmod u+w) to let the loader add what it lacks";

struct ConfigHandle {
    // Sections and keys match exactly: the plug-in writes each in one case.
    CSimpleIniCaseA ini;
    // A file that exists but could not be read is never overwritten through this handle.
    bool loadFailed = false;
    // Nor is one whose mode has no write bit: whoever runs, root included, keeps off it.
    bool readOnly = false;
    // Taken from the file's text at load and put back at save, since the text that the INI
    // document produces is joined with them only there.
    std::string trailingComments;
    std::string lastSaveFailure;  // told on stderr once, not at every save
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
        known_.insert(handle);
        return handle;
    }

    // A missing file counts as success: the handle is then empty, and a later save may create the
    // file.
    bool LoadConfig(void* handle, const char* name) override {
        const FileResult result = Load(Find(handle), name);
        Record("LoadConfig", name, nullptr, nullptr, nullptr, result);
        return result.outcome == FileOutcome::kRead || result.outcome == FileOutcome::kMissing;
    }

    bool SaveConfig(void* handle, const char* name) override {
        const FileResult result = Save(Find(handle), name);
        Record("SaveConfig", name, nullptr, nullptr, nullptr, result);
        return result.outcome == FileOutcome::kSaved;
    }

    // The result is never null. An unknown handle, a null argument and an absent key all give an
    // empty text, just as an empty value does.
    const char* GetConfigValue(void* handle, const char* section, const char* key) override {
        const char* value = Lookup(handle, section, key);
        Record("GetConfigValue", nullptr, section, key, value);
        return value;
    }

    bool SetConfigValue(void* handle, const char* section, const char* key,
                        const char* value) override {
        // Recorded before it is tried, so the journal also shows values that Store refuses.
        Record("SetConfigValue", nullptr, section, key, value);
        return Store(handle, section, key, value);
    }

private:
    static FileResult Load(ConfigHandle* config, const char* name) {
        if (config == nullptr) {
            return Outcome(FileOutcome::kNotRead, "no such configuration handle");
        }
        // The name is checked before any path is built from it. A refused name leaves the handle's
        // present contents and flags as they were.
        if (!IsConfigName(name)) {
            return Outcome(FileOutcome::kNotRead, "not a configuration name");
        }
        // Everything from an earlier load goes first, so that neither old keys nor an old refusal
        // to save carry over. The texts in handedOut stay, because the plug-in may still hold
        // pointers to them.
        config->ini.Reset();
        config->loadFailed = false;
        config->readOnly = false;
        config->trailingComments.clear();
        config->lastSaveFailure.clear();
        RemoveAbandonedTemporaries(ConfigDirectory(), ConfigFileName(name));
        ConfigText read = ReadConfigText(ConfigFilePath(name));
        if (read.status == ConfigTextStatus::kMissing) {
            return Outcome(FileOutcome::kMissing);
        }
        // Parsing is tried only on text that was accepted. A negative result is turned into a
        // refusal, so that unreadable and unparsable files share the branch below.
        if (read.status == ConfigTextStatus::kTaken && config->ini.LoadData(read.text) < 0) {
            read.status = ConfigTextStatus::kRefused;
            read.reason = "it could not be parsed";
            read.remedy = "save it anew as plain UTF-8 text";
        }
        if (read.status != ConfigTextStatus::kTaken) {
            // Drops whatever a failed parse may have left, so lookups find nothing and the plug-in
            // gets empty texts. The flag then blocks saving until another load clears it.
            config->ini.Reset();
            config->loadFailed = true;
            std::fprintf(stderr,
                         "libZarn: cannot read configuration file %s: %s (the file is left as "
                         "it is; the plug-in runs on its defaults)\n",
                         ConfigFilePath(name).c_str(), read.reason.c_str());
            return Outcome(FileOutcome::kNotRead, read.reason, read.remedy);
        }
        config->readOnly = read.readOnly;
        config->trailingComments = TrailingComments(read.text);
        return Outcome(FileOutcome::kRead);
    }

    static FileResult Save(ConfigHandle* config, const char* name) {
        if (config == nullptr) {
            return Outcome(FileOutcome::kNotSaved, "no such configuration handle");
        }
        if (!IsConfigName(name)) {
            return Outcome(FileOutcome::kNotSaved, "not a configuration name");
        }
        // The flag belongs to the handle and not to the name, so after a failed load a save under
        // any other name is refused too.
        if (config->loadFailed) {
            return Outcome(FileOutcome::kNotSaved, "it could not be read, so it is kept as it is");
        }
        if (config->readOnly) {
            // Compares the texts, so a repeated save stays quiet on stderr while each attempt
            // still returns its reason. Load clears the remembered text, which lets the message
            // appear again.
            if (config->lastSaveFailure != kReadOnly) {
                config->lastSaveFailure = kReadOnly;
                std::fprintf(stderr,
                             "libZarn: cannot save configuration file %s: %s (the file is left "
                             "as it is)\n",
                             ConfigFilePath(name).c_str(), kReadOnly);
            }
            return Outcome(FileOutcome::kNotSaved, kReadOnly, kMakeWritable);
        }
        std::string text;
        std::optional<std::string> why;
        // The false argument leaves out the UTF-8 byte order mark.
        if (config->ini.Save(text, false) < 0) {
            why = "the configuration could not be put into text";
        } else {
            why = ReplaceFile(ConfigDirectory(), ConfigFileName(name),
                              WithTrailingComments(std::move(text), config->trailingComments));
        }
        // No reason means that the file was replaced.
        if (!why) {
            return Outcome(FileOutcome::kSaved);
        }
        if (*why != config->lastSaveFailure) {
            config->lastSaveFailure = *why;
            std::fprintf(stderr,
                         "libZarn: cannot save configuration file %s: %s (the file is left as it "
                         "was)\n",
                         ConfigFilePath(name).c_str(), why->c_str());
        }
        return Outcome(FileOutcome::kNotSaved, *why);
    }

    const char* Lookup(void* handle, const char* section, const char* key) {
        ConfigHandle* config = Find(handle);
        if (config == nullptr || section == nullptr || key == nullptr) {
            return "";
        }
        // With null as the default, an absent key can be told from an empty value, and no entry is
        // made for it in handedOut.
        const char* value = config->ini.GetValue(section, key, nullptr);
        if (value == nullptr) {
            return "";
        }
        std::string& kept = config->handedOut[{section, key}];
        // Assigning may move the string's buffer, so it happens only when the value differs. Two
        // reads of an unchanged key give the same pointer; a read after a change may invalidate
        // the earlier one.
        if (kept != value) {
            kept = value;
        }
        return kept.c_str();
    }

    // Changes the document in memory only; the file follows at the next SaveConfig. Null arguments
    // and line breaks are refused before anything is changed.
    bool Store(void* handle, const char* section, const char* key, const char* value) {
        ConfigHandle* config = Find(handle);
        if (config == nullptr || section == nullptr || key == nullptr || value == nullptr ||
            HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) {
            return false;
        }
        return config->ini.SetValue(section, key, value) >= 0;
    }

    // Looks the pointer up by value without reading through it, so an unknown or null handle gives
    // null instead of a bad access.
    ConfigHandle* Find(void* handle) const {
        auto* config = static_cast<ConfigHandle*>(handle);
        return known_.count(config) != 0 ? config : nullptr;
    }

    // Each handle is allocated by itself, so the address given to the plug-in holds when the
    // vector grows. Handles are not released one by one; they live as long as the service.
    std::vector<std::unique_ptr<ConfigHandle>> handles_;
    std::set<const ConfigHandle*> known_;
};

}  // namespace

IZarnConfig& ConfigService() {
    static Service service;
    return service;
}

}  // namespace zarn_loader
