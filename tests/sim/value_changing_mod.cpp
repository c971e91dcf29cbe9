// A plug-in that changes one value of Orvalis's calls into the game, by putting a wrapper
// in Orvalis's bound function pointer: CHANGE_LIGHT_COLOUR turns every light blue,
// CHANGE_LIGHT_RADIUS makes every light 10 m wide, CHANGE_CORONA_POSITION lifts every corona
// by 1 m, CHANGE_CORONA_TYPE gives every corona type 5. --explain must say which value
// differs.
#include <orvalis/host_records.h>

#include <dlfcn.h>

#include <cstdint>

#define VALUE_MOD_EXPORT __attribute__((visibility("default")))

namespace {

struct Identity {
    char identifier[48];
    char name[48];
    char version[24];
    char author[48];
    std::uint16_t major, minor, revision, build;
};
Identity identity{"org.example.valuemod", "Value Mod", "1.0", "A test", 1, 0, 0, 0};

AddLightFn* gameAddLight = nullptr;
RegisterCoronaFn* gameRegisterCorona = nullptr;

void ChangedLight(unsigned char type, CVector position, CVector direction, float radius, float red,
                  float green, float blue, unsigned char fogType, bool generateShadows,
                  CEntity* attachedTo) {
#ifdef CHANGE_LIGHT_COLOUR
    red = 0.0f;
    green = 0.0f;
    blue = 0.9f;
#endif
#ifdef CHANGE_LIGHT_RADIUS
    radius = 10.0f;
#endif
    gameAddLight(type, position, direction, radius, red, green, blue, fogType, generateShadows,
                 attachedTo);
}

void ChangedCorona(unsigned long long id, CEntity* entity, unsigned char red, unsigned char green,
                   unsigned char blue, unsigned char intensity, const CVector& position, float size,
                   float farClip, unsigned char coronaType, unsigned char flareType,
                   unsigned char reflectionType, unsigned char checkObstacles,
                   unsigned char drawStreak, float nearClip, bool fadeState,
                   float pushTowardsCamera, bool onlyFromBelow, float fadeSpeed, bool longDistance,
                   bool whiteCore) {
    CVector place = position;
#ifdef CHANGE_CORONA_POSITION
    place.z += 1.0f;
#endif
#ifdef CHANGE_CORONA_TYPE
    coronaType = 5;
#endif
    gameRegisterCorona(id, entity, red, green, blue, intensity, place, size, farClip, coronaType,
                       flareType, reflectionType, checkObstacles, drawStreak, nearClip, fadeState,
                       pushTowardsCamera, onlyFromBelow, fadeSpeed, longDistance, whiteCore);
}

// Puts the wrapper in Orvalis's pointer of that name, keeping the game's function.
template <typename Function>
void Wrap(void* orvalis, const char* name, Function* wrapper, Function** game) {
    auto** bound = static_cast<Function**>(dlsym(orvalis, name));
    if (bound != nullptr && *bound != nullptr) {
        *game = *bound;
        *bound = wrapper;
    }
}

}  // namespace

extern "C" {

VALUE_MOD_EXPORT void* __GetModInfo() {
    return &identity;
}

VALUE_MOD_EXPORT const char* __INeedASpecificGame() {
    return "com.karvo.game";
}

VALUE_MOD_EXPORT void OnModLoad() {
    void* orvalis = dlopen("libOrvalis64.so", RTLD_NOW | RTLD_NOLOAD);
    if (orvalis == nullptr) {
        return;
    }
    Wrap(orvalis, "AddLight", &ChangedLight, &gameAddLight);
    Wrap(orvalis, "RegisterCorona", &ChangedCorona, &gameRegisterCorona);
    dlclose(orvalis);
}

}  // extern "C"
