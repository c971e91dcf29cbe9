#include <orvalis/entry_points.h>
#include <orvalis/host_models.h>
#include <orvalis/settings.h>

#include "glow/extent_coronas.h"
#include "glow/pickup_corona.h"
#include "glow/settings.h"
#include "host/host_globals.h"
#include "host/host_locations.h"
#include "host/host_records.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// A slot is processed only when its flags have bit 3 set and bit 0 clear.
constexpr std::uint8_t kFlagMustBeSet = 0x08;
constexpr std::uint8_t kFlagMustBeClear = 0x01;

constexpr float kCollectibleRange = 14.0f;
constexpr float kMoneyRange = 20.0f;

constexpr std::uint32_t kPulseStepMask = 0x7FF;         // the pulse repeats every 2048 ms
constexpr double kPulseRadiansPerStep = 0.00306640635;  // just short of a period over 2048

// Single-precision factors of the pulse, widened to double: each is written out as the
// double the float becomes, and checked against that float.
constexpr double kOneFourteenth = 0.0714285746216774;  // (double)(1.0f / 14)
constexpr double kMoneySwing = 0.20000000298023224;    // (double)0.2f
constexpr double kOneTwentieth = 0.05000000074505806;  // (double)0.05f
static_assert(kOneFourteenth == static_cast<double>(1.0f / 14));
static_assert(kMoneySwing == static_cast<double>(0.2f));
static_assert(kOneTwentieth == static_cast<double>(0.05f));

constexpr unsigned kBlinkStepShift = 9;  // one blink step lasts 512 ms
constexpr std::uint64_t kBlinkStepMask = 7;
constexpr std::uint64_t kFlickerStep = 3;  // the step at which a corona flickers

// Identifier offsets from the object's address; the base one serves the pulse and outer
// coronas and every shadow.
constexpr unsigned long long kBaseIdOffset = 0;
constexpr unsigned long long kInnerCoronaOffset = 1;
constexpr unsigned long long kCentredCoronaOffset = 9;

constexpr int kPlayerPed = -1;

enum class GlowKind { Collectible, Money, Coloured };

GlowKind Classify(std::uint16_t model) {
    switch (model) {
        case orvalis::host_models::kCollectible:
        case orvalis::host_models::kCollectibleAlt:
        case orvalis::host_models::kLateCollectible:
            return GlowKind::Collectible;
        case orvalis::host_models::kMoney:
            return GlowKind::Money;
        default:
            return GlowKind::Coloured;
    }
}

unsigned char CoronaType(int configured) {
    return static_cast<unsigned char>(configured);  // the host takes the low 8 bits
}

// Truncated to a 32-bit integer; the host's byte parameter then takes its low 8 bits.
int Scaled(float channel, float factor) {
    return static_cast<int>(channel * factor);
}

unsigned char ScaledByte(float channel, float factor) {
    return static_cast<unsigned char>(Scaled(channel, factor));
}

float DistanceToCamera(const CVector* position) {
    const CVector p = host::LoadVector(position, 0);
    const CVector c = host::CameraPosition(TheCamera);
    const float dx = p.x - c.x;
    const float dy = p.y - c.y;
    const float dz = p.z - c.z;
    return std::sqrt((dx * dx + dy * dy) + dz * dz);
}

// Shifted by the object's address, so that neighbouring pickups do not pulse in step.
double Pulse(std::uintptr_t object) {
    const std::uint32_t step =
        (*m_snTimeInMilliseconds + static_cast<std::uint32_t>(object)) & kPulseStepMask;
    return std::sin(static_cast<double>(step) * kPulseRadiansPerStep);
}

// Inlined, like the blinking corona below: the frame makes these calls hundreds of times.
[[gnu::always_inline]] inline void StorePickupShadow(std::uintptr_t object, CVector* position,
                                                     unsigned char red, unsigned char green,
                                                     unsigned char blue) {
    StoreStaticShadow(CoronaId(object, kBaseIdOffset), 2, *gpShadowExplosionTex, position, 2.0f,
                      0.0f, 0.0f, -2.0f, 16, red, green, blue, 4.0f, 1.0f, 40.0f, false, 0.0f);
}

void RegisterPulseCorona(std::uintptr_t object, CVector* position, unsigned char red,
                         unsigned char green, unsigned char blue, float size, int type) {
    RegisterCorona(CoronaId(object, kBaseIdOffset), nullptr, red, green, blue,
                   nPickupCoronaIntensity, *position, size, 40.0f, CoronaType(type), 0, 0, 0, 0,
                   0.0f, false, 1.5f, false, 15.0f, false, false);
}

void GlowCollectible(std::uintptr_t object, CVector* position) {
    const float distance = DistanceToCamera(position);
    if (!(distance < kCollectibleRange)) {
        return;
    }
    if (!hidden::bDoCollectiblesGlowing) {
        return;
    }
    const double pulse = Pulse(object);
    const float fade = kCollectibleRange - distance;
    const unsigned char grey = static_cast<unsigned char>(static_cast<int>(
        (((pulse * 0.5 + 0.5) * static_cast<double>(fade)) * kOneFourteenth) * 255.0));
    RegisterPulseCorona(object, position, grey, grey, grey, hidden::fCoronaScale * 0.6f,
                        hidden::nCollectCoronaType);
    StorePickupShadow(object, position, grey, grey, grey);
}

void GlowMoney(std::uintptr_t object, CVector* position) {
    const float distance = DistanceToCamera(position);
    if (!(distance < kMoneyRange)) {
        return;
    }
    if (!hidden::bDoMoneyGlowing) {
        return;
    }
    const double pulse = Pulse(object);
    const float fade = kMoneyRange - distance;
    const unsigned char green = static_cast<unsigned char>(static_cast<int>(
        64.0 * (((pulse * kMoneySwing + 0.3) * static_cast<double>(fade)) * kOneTwentieth)));
    RegisterPulseCorona(object, position, 0, green, 0, hidden::fCoronaScale * 0.25f,
                        hidden::nMoneyCoronaType);
    StorePickupShadow(object, position, 0, green, 0);
}

// A model without an entry of its own glows in the default colour.
GlowColour ColourOf(std::uint16_t model) {
    const auto entry = PickupColorsMap.find(model);
    const CRGBA& colour = entry != PickupColorsMap.end() ? *entry->second : PickupColors::Default;
    return {static_cast<float>(colour.r), static_cast<float>(colour.g),
            static_cast<float>(colour.b)};
}

void RegisterCentredCorona(std::uintptr_t object, CVector* position, const GlowColour& colour) {
    RegisterCorona(CoronaId(object, kCentredCoronaOffset), nullptr, ScaledByte(colour.red, 0.495f),
                   ScaledByte(colour.green, 0.495f), ScaledByte(colour.blue, 0.495f),
                   nPickupCenteredCoronaIntensity, *position, hidden::fCoronaScale * 1.2f, 50.0f,
                   CoronaType(hidden::nCenteredCoronaType), 0, 1, 0, 1, 0.0f, false, 1.5f, false,
                   15.0f, false, false);
}

// With random glowing each pickup's cycle is shifted by its object's address.
std::uint64_t BlinkPhase(std::uintptr_t object) {
    const std::uint32_t clock = *m_snTimeInMilliseconds;
    if (hidden::bRandomPickupsGlowing) {
        return (static_cast<std::uint64_t>(clock) + object) >> kBlinkStepShift;
    }
    return static_cast<std::uint64_t>(clock >> kBlinkStepShift);
}

// Steps 4 to 7 are lit; step 3 flickers, lit three times in four.
bool IsLit(std::uint64_t step) {
    if (step == kFlickerStep) {
        return (std::rand() & 3) != 0;
    }
    return step > kFlickerStep;
}

// The colour of one kind of corona or shadow, worked out once per pickup. Kept as the
// integers the bytes are cut from and cut only at the call, which spares AArch64 g++ a
// move out of a vector register for every byte.
struct ByteColour {
    int red;
    int green;
    int blue;
};

constexpr ByteColour kBlack = {0, 0, 0};

ByteColour Scaled(const GlowColour& colour, float factor) {
    return {Scaled(colour.red, factor), Scaled(colour.green, factor), Scaled(colour.blue, factor)};
}

unsigned char Byte(int value) {
    return static_cast<unsigned char>(value);
}

// What the two blinking coronas of one pickup share, read once for the pickup before its
// first host call.
struct BlinkArguments {
    CVector* position;
    unsigned char coronaType;
    float scale;
};

// Lit or dark, a blinking corona is registered every frame: dark is the same call in black,
// so that a blinking corona is never left out.
[[gnu::always_inline]] inline void RegisterBlinkingCorona(unsigned long long id,
                                                          const BlinkArguments& blink,
                                                          const ByteColour& colour,
                                                          unsigned char intensity, float size) {
    RegisterCorona(id, nullptr, Byte(colour.red), Byte(colour.green), Byte(colour.blue), intensity,
                   *blink.position, size, 65.0f, blink.coronaType, 0, 0, 0, 0, 0.0f, false, -0.4f,
                   false, 15.0f, false, false);
}

[[gnu::always_inline]] inline void StoreColouredShadow(std::uintptr_t object, CVector* position,
                                                       const ByteColour& shadow) {
    StorePickupShadow(object, position, Byte(shadow.red), Byte(shadow.green), Byte(shadow.blue));
}

constexpr unsigned kLightRadiusSteps = 15;

// float(V mod 15) * 0.1 + 3.0 in single precision for each of the 15 remainders, worked
// out by the compiler with the same single-precision steps as at run time.
constexpr std::array<float, kLightRadiusSteps> kLightRadii = [] {
    std::array<float, kLightRadiusSteps> radii{};
    for (unsigned step = 0; step < kLightRadiusSteps; ++step) {
        radii[step] = static_cast<float>(step) * 0.1f + 3.0f;
    }
    return radii;
}();

// The random draw comes first, whether the light is then added or not.
void AddPickupLight(const CVector* position, const GlowColour& colour) {
    const int draw = std::rand();
    const CPed* player = FindPlayerPed(kPlayerPed);
    if (player == nullptr || host::PedLightBlock(player) != 0) {
        return;
    }
    // rand() gives 0 ... RAND_MAX, so the unsigned remainder is V mod 15 itself.
    const float radius = kLightRadii[static_cast<unsigned>(draw) % kLightRadiusSteps];
    AddLight(0, host::LoadVector(position, 0), CVector{0.0f, 0.0f, 0.0f}, radius,
             colour.red * 0.0039f, colour.green * 0.0039f, colour.blue * 0.0039f, 0, true, nullptr);
}

void GlowColoured(const CPickup* pickup, std::uintptr_t object, CVector* position,
                  std::uint16_t model) {
    if (host::PickupGlowByte(pickup) == 0) {
        return;
    }
    const GlowColour colour = ColourOf(model);
    if (PickupsOnlyCentered.contains(model)) {
        RegisterCentredCorona(object, position, colour);
        return;
    }
    const std::uint64_t phase = BlinkPhase(object);
    const bool outerLit = IsLit(phase & kBlinkStepMask);
    const bool innerLit = IsLit((phase - 1) & kBlinkStepMask);  // one step behind the outer
    const BlinkArguments blink = {position, CoronaType(hidden::nOtherCoronaType),
                                  hidden::fCoronaScale};
    // Only a lit corona and its shadow take the colour.
    const bool anyLit = outerLit || innerLit;
    const ByteColour lit = anyLit ? Scaled(colour, 0.45f) : kBlack;
    const ByteColour shadow = anyLit ? Scaled(colour, 0.2f) : kBlack;

    RegisterBlinkingCorona(CoronaId(object, kBaseIdOffset), blink, outerLit ? lit : kBlack,
                           nPickupOuterCoronaIntensity, blink.scale * 0.76f);
    if (outerLit) {
        StoreColouredShadow(object, position, shadow);
        if (hidden::bEmitLight) {
            AddPickupLight(position, colour);
        }
    }
    // The dark inner corona takes the outer intensity, as the dark outer one does.
    RegisterBlinkingCorona(CoronaId(object, kInnerCoronaOffset), blink, innerLit ? lit : kBlack,
                           innerLit ? nPickupInnerCoronaIntensity : nPickupOuterCoronaIntensity,
                           blink.scale * 0.6f);
    if (innerLit) {
        StoreColouredShadow(object, position, shadow);
    }
    if (hidden::bDoBBoxCorona) {
        RegisterModelExtentCoronas(object, model, colour);
    }
}

// Never inlined: inlined, its register saves and stack frame would come before the flag
// test of DoPickupGlowing, and every empty slot would pay for them (clang does so).
[[gnu::noinline]] void GlowActivePickup(CPickup* pickup) {
    const std::uintptr_t object = host::PickupObject(pickup);
    if (object == 0) {
        return;
    }
    if (host::ObjectState(object) < 0) {
        return;
    }
    CVector* position = host::ObjectPositionAddress(object);
    const std::uint16_t model = host::ObjectModelId(object);
    // Only the pulsing glows look at the distance, so only they pay for it.
    switch (Classify(model)) {
        case GlowKind::Collectible:
            GlowCollectible(object, position);
            return;
        case GlowKind::Money:
            GlowMoney(object, position);
            return;
        case GlowKind::Coloured:
            GlowColoured(pickup, object, position, model);
            return;
    }
}

}  // namespace

// Kept out of line: other plug-ins may hook it, so every slot must reach its real entry.
__attribute__((noinline)) void DoPickupGlowing(CPickup* pickup) {
    // Two bit tests, not one masked compare: an empty slot fails the first, and on AArch64
    // each is a single test-and-branch.
    std::uint8_t flags = host::PickupFlags(pickup);
    if ((flags & kFlagMustBeSet) == 0) {
        return;
    }
    // Says the flags may have changed, so that clang cannot merge the two tests into one
    // masked compare (three instructions more for every empty slot); it emits nothing.
    asm("" : "+r"(flags));
    if ((flags & kFlagMustBeClear) != 0) {
        return;
    }
    GlowActivePickup(pickup);
}

void HookOf_ProcessGame() {
    ProcessGame();
    if (hidden::bDisableInCutscene && *ms_running != 0) {
        return;
    }
    // Four slots per turn of the loop, in ascending order: most slots are empty, and then
    // the loop's own instructions are a good part of a slot's cost.
    static_assert(host_locations::kPickupCount % 4 == 0);
    CPickup* const pickups = aPickups;
    CPickup* const end = pickups + host_locations::kPickupCount;
    for (CPickup* group = pickups; group != end; group += 4) {
        DoPickupGlowing(group);
        DoPickupGlowing(group + 1);
        DoPickupGlowing(group + 2);
        DoPickupGlowing(group + 3);
    }
}
