// A plug-in that hooks the game's update and Orvalis's DoPickupGlowing through the loader's
// IZarn: it counts the frames, and pickups of its model 1581 get no glow. It needs Orvalis
// only softly: it looks it up with dlopen(RTLD_NOLOAD), so without Orvalis loaded before it
// it still loads and counts frames, and just leaves the glow alone.
#include <orvalis/zarn_services.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#define HOOKING_MOD_EXPORT __attribute__((visibility("default")))

struct CPickup;

namespace {

constexpr std::uint16_t kHiddenModel = 1581;
// The pickup record keeps its object's address at 0x04 (unaligned); the object its model
// id at 0x32.
constexpr std::size_t kPickupObject = 0x04;
constexpr std::size_t kObjectModelId = 0x32;

using UpdateFn = void (*)();
using PickupGlowFn = void (*)(CPickup*);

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
UpdateFn GameProcess = nullptr;
PickupGlowFn DoPickupGlowing = nullptr;

std::uint16_t ModelOf(const CPickup* pickup) {
    std::uintptr_t object = 0;
    std::memcpy(&object, reinterpret_cast<const unsigned char*>(pickup) + kPickupObject,
                sizeof object);
    if (object == 0) {
        return 0;
    }
    std::uint16_t model = 0;
    std::memcpy(&model, reinterpret_cast<const unsigned char*>(object) + kObjectModelId,
                sizeof model);
    return model;
}

zarn_services::IZarn* Loader() {
    void* loader = dlopen("libZarn.so", RTLD_NOW | RTLD_NOLOAD);
    if (loader == nullptr) {
        return nullptr;
    }
    using GetInterfaceFn = void* (*)(const char*);
    auto getInterface = reinterpret_cast<GetInterfaceFn>(dlsym(loader, "GetInterface"));
    return getInterface != nullptr
               ? static_cast<zarn_services::IZarn*>(getInterface("ZarnInterface"))
               : nullptr;
}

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
    if (ModelOf(pickup) == kHiddenModel) {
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
    zarn_services::IZarn* zarn = Loader();
    if (zarn == nullptr) {
        std::fprintf(stderr, "HookingMod: no loader service, nothing hooked\n");
        return;
    }
    // The game's symbols by their mangled texts, through the loader.
    void* game = zarn->GetLibraryHandle("libKARVO.so");
    const std::uintptr_t update = zarn->GetSymbol(game, "_ZN5CGame7ProcessEv");
    if (update != 0) {
        zarn->HookFunction(update, reinterpret_cast<void*>(&HookOf_GameProcess),
                           reinterpret_cast<void**>(&GameProcess));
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
        zarn->HookFunction(reinterpret_cast<std::uintptr_t>(glow),
                           reinterpret_cast<void*>(&HookOf_DoPickupGlowing),
                           reinterpret_cast<void**>(&DoPickupGlowing));
    }
}

}  // extern "C"
