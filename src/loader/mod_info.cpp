#include <orvalis/mod_info.h>

#include "loader/mod_identity.h"

ModInfo::ModInfo(const char*, const char*, const char*, const char*) {}
ModInfo* __GetModInfo() {
    return modinfo;
}
const char* __INeedASpecificGame() {
    return mod_identity::kGamePackage;
}
