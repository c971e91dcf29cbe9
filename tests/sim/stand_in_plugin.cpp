// Libraries the simulator must refuse as plug-ins: one for another game, one without
// OnModLoad. Built once for each from this file.
#define STAND_IN_EXPORT __attribute__((visibility("default")))

struct ModInfo;

extern "C" {
STAND_IN_EXPORT ModInfo* __GetModInfo() {
    return nullptr;
}

STAND_IN_EXPORT const char* __INeedASpecificGame() {
    return STAND_IN_GAME;
}

#ifndef STAND_IN_WITHOUT_ON_MOD_LOAD
STAND_IN_EXPORT void OnModLoad() {}
#endif
}
