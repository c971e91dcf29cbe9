// Whether the Orvalis that runs is one this plug-in may use: the same major version as the
// headers it was built against, and at least their minor version. Call it in your OnModLoad,
// before you touch anything of Orvalis's. Header-only: it adds nothing to Orvalis's exports.
#pragma once

#include <orvalis/abi_guard.h>
#include <orvalis/mod_info.h>
#include <orvalis/version.h>

#include <cstdint>

namespace orvalis {

enum class VersionCheck {
    kCompatible,  // same major, minor at least the built one's
    kNotLoaded,   // no identity record: Orvalis is not loaded (or not yet)
    kOtherMajor,  // names, layouts or meanings may differ: use nothing of it
    kOlderMinor,  // it may lack what this plug-in uses
};

constexpr VersionCheck CheckVersion(const ModInfo* running,
                                    std::uint16_t builtMajor = ORVALIS_VERSION_MAJOR,
                                    std::uint16_t builtMinor = ORVALIS_VERSION_MINOR) {
    if (running == nullptr) {
        return VersionCheck::kNotLoaded;
    }
    if (running->nMajor != builtMajor) {
        return VersionCheck::kOtherMajor;
    }
    return running->nMinor >= builtMinor ? VersionCheck::kCompatible : VersionCheck::kOlderMinor;
}

// The running Orvalis's own record, modinfo, against these headers. For a plug-in linked to
// Orvalis; one that finds Orvalis at run time passes the record it looked up to CheckVersion.
inline VersionCheck CheckRunningVersion() {
    return CheckVersion(modinfo);
}

// For a log line: why a check failed, in a modder's words.
constexpr const char* DescribeVersionCheck(VersionCheck check) {
    switch (check) {
        case VersionCheck::kCompatible:
            return "Orvalis is a version these headers fit";
        case VersionCheck::kNotLoaded:
            return "Orvalis is not loaded";
        case VersionCheck::kOtherMajor:
            return "Orvalis is of another major version than the headers this plug-in was "
                   "built with";
        case VersionCheck::kOlderMinor:
            return "Orvalis is older than the headers this plug-in was built with";
    }
    return "";
}

}  // namespace orvalis
