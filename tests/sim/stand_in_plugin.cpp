// Stand-in plug-ins built from this file: two the simulator must refuse (one for another
// game, one without OnModLoad) and an idle one that loads and does nothing.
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
