// The stand-in loader's controls for tests and the simulator: unloading a plug-in, the
// journal of every call its services received, and switches that make those services
// fail. They live in libZarn.so itself, so they can be set before a plug-in loads (its
// static initialiser already asks for IZarn); nothing a plug-in includes sees them.
#pragma once

#include "zarn_api.h"
#include "zarn_loader.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace zarn_loader {

// Unloads a plug-in that LoadMod started, with dlclose, as a loader that lets a mod go
// does; whatever the plug-in hooked stays hooked. Gives false and does nothing unless the
// plug-in is loaded; afterwards its status is kUnloaded, its handle and identity null.
ZARN_API bool UnloadMod(ModLoadResult& mod);

// What a LoadConfig or SaveConfig did with the file; kNone for the other calls.
enum class FileOutcome {
    kNone,
    kRead,      // loaded from the file
    kMissing,   // there was no file: an empty configuration
    kNotRead,   // the file is there but was not taken; it is never saved over
    kSaved,     // the file now holds the configuration
    kNotSaved,  // the file is as it was before the call
};
struct FileResult {
    FileOutcome outcome = FileOutcome::kNone;
    std::string reason;  // why it was not read or not saved, for a user to read
    std::string remedy;  // what the user can do about it; empty when nothing needs doing
};

// Every call the configuration service received, in order, as the plug-in made it.
struct ConfigCall {
    std::string operation;  // "CreateConfigHandle", "LoadConfig", "SaveConfig", ...
    std::string name;       // the configuration name (LoadConfig, SaveConfig)
    std::string section;
    std::string key;
    std::string value;  // the text handed over (SetConfigValue) or given back
    FileResult result;  // LoadConfig and SaveConfig: what became of the file
};
ZARN_API std::vector<ConfigCall> ConfigCalls();

// Every call IZarn received, as the plug-in made it.
struct ZarnCall {
    std::string operation;  // "GetLibraryBase", "GetLibraryHandle", "GetSymbol", "HookFunction"
    std::string text;       // the library's file name, or the symbol's text
    // GetSymbol: the library handle it was given; GetLibraryHandle: the one it gave back.
    const void* handle = nullptr;
    // What GetLibraryBase or GetSymbol gave back; for HookFunction, the address to hook.
    std::uintptr_t address = 0;
    const void* replacement = nullptr;  // HookFunction
};

// Both services' calls in the one order they came in.
using LoaderCall = std::variant<ZarnCall, ConfigCall>;
ZARN_API std::vector<LoaderCall> LoaderCalls();
// Empties the journal: the configuration calls and IZarn's alike.
ZARN_API void ClearConfigCalls();

// GetInterface gives null for this key until ResetControls.
ZARN_API void RefuseInterface(const std::string& key);
// GetLibraryBase gives 0, GetLibraryHandle null, for every library.
ZARN_API void FailLibraryBase(bool fail);
ZARN_API void FailLibraryHandle(bool fail);
// GetSymbol gives 0 for this text, as another version of the game would.
ZARN_API void HideSymbol(const std::string& text);
// Undoes every control above; the configuration folder stays.
ZARN_API void ResetControls();

}  // namespace zarn_loader
