// What libZarn.so, the stand-in mod loader, offers beside GetInterface: loading a
// plug-in as the loader does, the folder of its configuration files, and controls with
// which tests make its services fail. The controls live in libZarn.so itself, so they
// can be set before a plug-in loads (its static initialiser already asks for IZarn).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#define ZARN_API __attribute__((visibility("default")))

struct ModInfo;

namespace zarn_loader {

enum class ModLoadStatus {
    kLoaded,             // OnModLoad has been called
    kCannotLoad,         // dlopen failed
    kMissingEntryPoint,  // __GetModInfo, __INeedASpecificGame or OnModLoad is not its own
    kWrongGame,          // the plug-in asks for another game
    kStartedAlready,     // the same library is started already
    kUnloaded,           // it was loaded, and UnloadMod has closed it again
};

struct ModLoadResult {
    ModLoadStatus status = ModLoadStatus::kCannotLoad;
    std::string error;           // one line for the user; empty when loaded
    void* handle = nullptr;      // the plug-in's handle, kept open when loaded
    ModInfo* modInfo = nullptr;  // what __GetModInfo gave; null unless loaded
    std::string game;            // what __INeedASpecificGame gave
};

// dlopens the plug-in, asks its identity and the game it needs, checks that game
// against expectedGame and calls OnModLoad. A plug-in that is not loaded is closed again.
ZARN_API ModLoadResult LoadMod(const std::string& path, const std::string& expectedGame);

// Unloads a plug-in that LoadMod started, with dlclose, as a loader that lets a mod go
// does; whatever the plug-in hooked stays hooked. Gives false and does nothing unless the
// plug-in is loaded; afterwards its status is kUnloaded, its handle and identity null.
ZARN_API bool UnloadMod(ModLoadResult& mod);

// Configuration files live in <folder>/<name>.ini. The folder is the one set here, else
// the environment variable ZARN_CONFIG_DIR, else "zarn-config" in the working directory.
inline constexpr const char* kConfigFolderVariable = "ZARN_CONFIG_DIR";
// Setting an empty folder goes back to the environment variable and the default.
ZARN_API void SetConfigDirectory(const std::string& folder);
ZARN_API std::string ConfigDirectory();
ZARN_API std::string ConfigFilePath(const std::string& name);

// A text in another encoding than UTF-8, known by its byte-order mark.
enum class ForeignEncoding {
    kNone,
    kUtf16LittleEndian,
    kUtf16BigEndian,
    kUtf32LittleEndian,
    kUtf32BigEndian
};
ZARN_API const char* EncodingName(ForeignEncoding encoding);  // "UTF-16 (little-endian)"

// A configuration file as the loader takes it: the one reader of such files, for the
// loader and for any tool that judges a file as the loader would.
enum class ConfigTextStatus {
    kTaken,     // read, and its text is one the loader keeps
    kMissing,   // there is no such file
    kNotAFile,  // a folder, FIFO, device or socket, or it cannot be opened
    kRefused,   // a regular file the loader ignores whole
};
struct ConfigText {
    ConfigTextStatus status = ConfigTextStatus::kNotAFile;
    std::string text;    // the bytes read; empty when none were (over 1 MiB, not a file)
    std::string reason;  // why it is not taken, for a user to read
    std::string remedy;  // what the user can do about it
    ForeignEncoding encoding = ForeignEncoding::kNone;  // refused for its encoding alone
    bool readOnly = false;  // its mode has no write bit, for whoever runs: never replaced
};
// Never blocks and never reads past 1 MiB and a byte, whatever the path names.
ZARN_API ConfigText ReadConfigText(const std::string& path);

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
