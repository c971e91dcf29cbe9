// Defines Orvalis's switch and glow function again, as a careless copy of a header would.
#include <orvalis/mod_info.h>

struct CPickup;

extern "C" {
__attribute__((visibility("default"))) bool bEmitLight = false;
__attribute__((visibility("default"))) ModInfo* __GetModInfo() {
    return nullptr;
}
__attribute__((visibility("default"))) const char* __INeedASpecificGame() {
    return "com.karvo.game";
}
__attribute__((visibility("default"))) void OnModLoad() {}
}

__attribute__((visibility("default"))) void DoPickupGlowing(CPickup*) {}
