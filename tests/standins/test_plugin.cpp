// A minimal plug-in for the stand-in loader's LoadMod: its entry points, a static
// initialiser that fetches IZarn as a real plug-in does, and counters the tests read.
// Built several times: for another game, and without OnModLoad.
#include <dlfcn.h>

#define TEST_PLUGIN_EXPORT __attribute__((visibility("default")))

struct ModInfo;

namespace {

char identity[176] = "org.test.plugin";

void* FetchZarnInterface() {
    void* loader = dlopen("libZarn.so", RTLD_NOW);
    if (loader == nullptr) {
        return nullptr;
    }
    auto getInterface = reinterpret_cast<void* (*)(const char*)>(dlsym(loader, "GetInterface"));
    return getInterface != nullptr ? getInterface("ZarnInterface") : nullptr;
}

}  // namespace

extern "C" {
TEST_PLUGIN_EXPORT void* testPluginZarnAtLoad = FetchZarnInterface();
TEST_PLUGIN_EXPORT int testPluginOnModLoadCalls = 0;

TEST_PLUGIN_EXPORT ModInfo* __GetModInfo() {
    return reinterpret_cast<ModInfo*>(identity);
}

TEST_PLUGIN_EXPORT const char* __INeedASpecificGame() {
    return TEST_PLUGIN_GAME;
}

#ifndef TEST_PLUGIN_WITHOUT_ON_MOD_LOAD
TEST_PLUGIN_EXPORT void OnModLoad() {
    ++testPluginOnModLoadCalls;
}
#endif
}
