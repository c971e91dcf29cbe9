// The identity the loader reads: its layout is fixed at 176 bytes. Stable within a major
// version.
#pragma once

#include <orvalis/abi_guard.h>
#include <orvalis/export.h>

#include <cstddef>
#include <cstdint>

// Another plug-in may build its own record with the constructor; keep it in static
// storage, which is zero before the constructor runs.
struct ORVALIS_EXPORT ModInfo {
    // Copies the texts (cut to fit), lowers A-Z in the identifier and reads up to four
    // dot-separated numbers from the version text.
    ModInfo(const char* identifier, const char* name, const char* version, const char* author);

    char szIdentifier[48];  // reverse-domain form, lower case
    char szName[48];        // display name
    char szVersion[24];     // version text, e.g. "1.4"
    char szAuthor[48];      // author credit
    std::uint16_t nMajor;   // the version text's numbers; 0 where it has none
    std::uint16_t nMinor;
    std::uint16_t nRevision;
    std::uint16_t nBuild;
};
static_assert(offsetof(ModInfo, szIdentifier) == 0);
static_assert(offsetof(ModInfo, szName) == 48);
static_assert(offsetof(ModInfo, szVersion) == 96);
static_assert(offsetof(ModInfo, szAuthor) == 120);
static_assert(offsetof(ModInfo, nMajor) == 168);
static_assert(offsetof(ModInfo, nMinor) == 170);
static_assert(offsetof(ModInfo, nRevision) == 172);
static_assert(offsetof(ModInfo, nBuild) == 174);
static_assert(sizeof(ModInfo) == 176);

// Orvalis's own record; read it, never write it. nMajor is the interface's major version.
ORVALIS_EXPORT extern ModInfo* modinfo;

extern "C" {
// Asked by the loader: Orvalis's record (modinfo) and the game's Android package name.
ORVALIS_EXPORT ModInfo* __GetModInfo();
ORVALIS_EXPORT const char* __INeedASpecificGame();
}
