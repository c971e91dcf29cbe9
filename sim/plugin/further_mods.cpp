/*
 * Loads additional plug-ins through the loader, lists them for the summary and unloads them again.
 * Loading appends to a vector that the caller owns; printing and unloading walk the same vector,
 * whose load results hold the handles and identity records. Unloading matches the loader's journal
 * of hooks against the library that each hook's replacement code lies in. Failures come back as a
 * one-line text, success as an empty optional.
 */
#include "further_mods.h"

#include "library_check.h"
#include "plugin_start.h"

#include "hook_journal.h"
#include "loader_test_controls.h"

#include <orvalis/mod_info.h>

#include <dlfcn.h>

namespace sim {
namespace {

constexpr const char* kOrvalisLibrary = "libOrvalis64.so";

// What the dynamic linker says when a plug-in linked to Orvalis comes before it.
std::string WithOrvalisRemedy(const std::string& error, const std::string& path) {
    // Matches glibc's wording for a library it cannot find. Other errors go back unchanged, since
    // the advice below would not help with them.
    if (error.find(std::string(kOrvalisLibrary) + ": cannot open shared object file") ==
        std::string::npos) {
        return error;
    }
    return error + "; " + path +
           " is linked to libOrvalis64.so, which is not loaded yet when it comes before "
           "Orvalis: load it with --mod instead, or let the dynamic linker find Orvalis (build it "
           "with orvalis_add_plugin(... RPATH_ORIGIN) and put libOrvalis64.so beside it, or set "
           "LD_LIBRARY_PATH to Orvalis's folder)";
}

// The file of the mapped library that holds the address, or empty.
std::string LibraryHolding(std::uintptr_t address) {
    Dl_info info{};
    // dladdr returns 0 for an address outside the mapped objects, so a replacement in a library
    // already gone gives the empty text.
    if (address == 0 || dladdr(reinterpret_cast<void*>(address), &info) == 0 ||
        info.dli_fname == nullptr) {
        return {};
    }
    return info.dli_fname;
}

// The functions whose hooks run code of the library in `file`.
std::vector<std::string> HooksInto(const std::string& file) {
    std::vector<std::string> hooked;
    for (const zarn_loader::HookRecord& hook : zarn_loader::HookJournal()) {
        // Both names come from dladdr, so they are spelled alike for the same library; the path
        // given by the user might be spelled differently.
        if (LibraryHolding(hook.replacement) == file) {
            hooked.push_back(hook.function.empty() ? "an entry" : hook.function);
        }
    }
    return hooked;
}

}  // namespace

std::optional<std::string> LoadFurtherMods(const std::vector<std::string>& paths,
                                           std::vector<FurtherMod>& loaded, bool beforeOrvalis) {
    for (const std::string& path : paths) {
        if (auto why = CheckLibraryFile(path)) {
            return "cannot load plug-in " + path + ": " + *why;
        }
        // A bare file name is a file here, as for the plug-in.
        const bool bareName = path.find('/') == std::string::npos;
        zarn_loader::ModLoadResult load =
            zarn_loader::LoadMod(bareName ? "./" + path : path, kSimulatedGame);
        // The plug-ins before the failing one stay in `loaded`, so the caller can still unload
        // them.
        if (load.status != zarn_loader::ModLoadStatus::kLoaded) {
            return beforeOrvalis ? WithOrvalisRemedy(load.error, path) : load.error;
        }
        loaded.push_back({path, std::move(load)});
    }
    return std::nullopt;
}

void PrintFurtherMods(std::ostream& out, const std::vector<FurtherMod>& mods) {
    for (const FurtherMod& mod : mods) {
        const ModInfo* info = mod.load.modInfo;
        if (info == nullptr) {
            out << "mod:       " << mod.path << " (no identity record)\n";
            continue;
        }
        out << "mod:       " << info->szName << " " << info->szVersion << " (" << info->szIdentifier
            << ") by " << info->szAuthor << "\n"
            << "           " << mod.path << "\n";
    }
}

std::optional<std::string> UnloadFurtherMods(std::vector<FurtherMod>& mods, std::ostream& notes) {
    // A return from inside this loop leaves the plug-ins loaded earlier untouched, as the walk
    // goes backwards.
    for (auto mod = mods.rbegin(); mod != mods.rend(); ++mod) {
        // The address of an exported function leads dladdr to the file name the linker uses. It is
        // copied into a string before the unload, because dli_fname points into the linker's own
        // data.
        Dl_info info{};
        void* identity = dlsym(mod->load.handle, "__GetModInfo");
        const std::string file =
            identity != nullptr && dladdr(identity, &info) != 0 && info.dli_fname != nullptr
                ? info.dli_fname
                : "";
        // Has to run before UnloadMod: once the library is unmapped, dladdr no longer connects the
        // replacement addresses with this file.
        const std::vector<std::string> hooked =
            file.empty() ? std::vector<std::string>{} : HooksInto(file);
        if (!zarn_loader::UnloadMod(mod->load)) {
            return "the loader could not unload " + mod->path + " (dlclose failed)";
        }
        // RTLD_NOLOAD maps nothing new and gives a handle only if the library is still there. That
        // handle adds a reference, which the dlclose below gives back.
        void* still = file.empty() ? nullptr : dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (still != nullptr) {
            dlclose(still);
            notes << "unloaded:  " << mod->path
                  << ": dlclose done, it stays mapped (as -z nodelete keeps it)\n";
            continue;
        }
        if (!hooked.empty()) {
            return mod->path + " was unmapped by dlclose while its hook of " + hooked.front() +
                   " stays in the game's code: the next call would jump into freed memory. Link "
                   "it with -z nodelete (orvalis_add_plugin does), as the modding guide says";
        }
        notes << "unloaded:  " << mod->path
              << ": dlclose done, it is unmapped (it hooked nothing)\n";
    }
    return std::nullopt;
}

}  // namespace sim
