// Who the report is, as it tells the loader. Its record is filled here, in ModInfo's
// layout: ModInfo's constructor lives in Orvalis and would make the report need it.
#include "report_export.h"

#include <orvalis/mod_info.h>

#include <cstddef>
#include <cstdint>

namespace {

struct Identity {
    char identifier[48];
    char name[48];
    char version[24];
    char author[48];
    std::uint16_t major, minor, revision, build;
};
static_assert(sizeof(Identity) == sizeof(ModInfo));
static_assert(offsetof(Identity, major) == offsetof(ModInfo, nMajor));

// Released with Orvalis 1.4, whose settings it knows.
Identity reportIdentity{
    "org.orvalis.report", "Orvalis Report", "1.4", "The Orvalis developers", 1, 4, 0, 0};

}  // namespace

extern "C" {

// The loader reads the record as a ModInfo, whose layout it has.
REPORT_EXPORT ModInfo* __GetModInfo() {
    return reinterpret_cast<ModInfo*>(&reportIdentity);
}

// The same game as Orvalis.
REPORT_EXPORT const char* __INeedASpecificGame() {
    return "com.karvo.game";
}

}  // extern "C"
