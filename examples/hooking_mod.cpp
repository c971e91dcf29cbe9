// A plug-in that hooks the game's update and Orvalis's DoPickupGlowing through the loader's
// IZarn: it counts the frames, and pickups of its model 1581 get no glow. It needs Orvalis
// only softly: it looks it up with dlopen(RTLD_NOLOAD), so without Orvalis loaded before it
// it still loads and counts frames, and just leaves the glow alone.
#include <orvalis/hook.h>
#include <orvalis/host.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

#define HOOKING_MOD_EXPORT __attribute__((visibility("default")))

namespace {

constexpr int kHiddenModel = 1581;

using PickupGlowFn = void(CPickup*);

// The identity the loader reads, in the layout of Orvalis's ModInfo (176 bytes), filled
// here: ModInfo's constructor lives in Orvalis and would make this plug-in need it.
struct Identity {
    char identifier[48];
    char name[48];
    char version[24];
    char author[48];
    std::uint16_t major, minor, revision, build;
};
static_assert(sizeof(Identity) == 176);
Identity hookingModIdentity{
    "org.example.hookingmod", "Hooking Mod", "1.0", "An example modder", 1, 0, 0, 0};

// What the hooked functions ran before the hooks: another plug-in's hook, or the function.
GameProcessFn* GameProcess = nullptr;
PickupGlowFn* DoPickupGlowing = nullptr;

}  // namespace

extern "C" {

// How many frames the game has run since the hook; other code may read it.
HOOKING_MOD_EXPORT unsigned hookingModFrames = 0;
// How many pickups reached the glow hook, and how many of them it passed on to Orvalis.
HOOKING_MOD_EXPORT unsigned hookingModGlowCalls = 0;
HOOKING_MOD_EXPORT unsigned hookingModGlowsPassedOn = 0;

}  // extern "C"

namespace {

void HookOf_GameProcess() {
    GameProcess();
    ++hookingModFrames;
}

void HookOf_DoPickupGlowing(CPickup* pickup) {
    ++hookingModGlowCalls;
    if (orvalis::PickupModel(pickup) == kHiddenModel) {
        return;
    }
    ++hookingModGlowsPassedOn;
    DoPickupGlowing(pickup);
}

}  // namespace

extern "C" {

HOOKING_MOD_EXPORT void* __GetModInfo() {
    return &hookingModIdentity;
}

HOOKING_MOD_EXPORT const char* __INeedASpecificGame() {
    return "com.karvo.game";
}

HOOKING_MOD_EXPORT void OnModLoad() {
    zarn_services::IZarn* zarn = orvalis::LoaderService();
    if (zarn == nullptr) {
        std::fprintf(stderr, "HookingMod: no loader service, nothing hooked\n");
        return;
    }
    // The game's symbols by their mangled texts, through the loader.
    void* game = zarn->GetLibraryHandle("libKARVO.so");
    const std::uintptr_t update = zarn->GetSymbol(game, "_ZN5CGame7ProcessEv");
    if (update == 0 || !orvalis::Hook(*zarn, update, &HookOf_GameProcess, &GameProcess)) {
        std::fprintf(stderr, "HookingMod: the game's update cannot be hooked\n");
    }
    // Orvalis only when it is loaded already: RTLD_NOLOAD never loads it.
    void* orvalis = dlopen("libOrvalis64.so", RTLD_NOW | RTLD_NOLOAD);
    if (orvalis == nullptr) {
        std::fprintf(stderr, "HookingMod: Orvalis is not loaded, the glow stays as it is\n");
        return;
    }
    void* glow = dlsym(orvalis, "_Z15DoPickupGlowingP7CPickup");
    dlclose(orvalis);  // drops the reference RTLD_NOLOAD took; Orvalis stays loaded
    if (glow != nullptr) {
        orvalis::Hook(*zarn, reinterpret_cast<std::uintptr_t>(glow), &HookOf_DoPickupGlowing,
                      &DoPickupGlowing);
    }
}

}  // extern "C"
