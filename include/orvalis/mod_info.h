// The identity the loader reads: its layout is fixed at 176 bytes.
#pragma once

#include <orvalis/export.h>

#include <cstddef>
#include <cstdint>

struct ORVALIS_EXPORT ModInfo {
    ModInfo(const char* identifier, const char* name, const char* version, const char* author);

    char szIdentifier[48];
    char szName[48];
    char szVersion[24];
    char szAuthor[48];
    std::uint16_t nMajor;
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

ORVALIS_EXPORT extern ModInfo* modinfo;

extern "C" {
ORVALIS_EXPORT ModInfo* __GetModInfo();
ORVALIS_EXPORT const char* __INeedASpecificGame();
}
