// The host calls of the pass over a sweep, hashed: every argument of every call in order,
// and the C library's rand() state afterwards. Two builds that print the same count and
// hash gave the host the same calls with the same values in the same order, so a change
// meant to keep the pass's output can be checked by running this before and after it.
//   - the 64 combinations of the six switches, each with its own intensities, corona
//     types, scale and colours, over 85 clocks of the realistic mix (a cutscene in some);
//   - every kind of pickup alone, over 1,667 clocks;
//   - every value of a pickup's flags byte.
// Addresses are hashed by the slot whose object or matrix holds them and the offset into
// it, so that they hash alike from build to build; a vector of the pass's own is hashed by
// its value alone.
#include <orvalis/entry_points.h>
#include <orvalis/settings.h>

#include "bench_world.h"
#include "glow/settings.h"
#include "host/host_globals.h"
#include "host/host_records.h"
#include "host_calls.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

constexpr unsigned kRandomSeed = 1;
constexpr int kSettingCombinations = 64;
constexpr int kClocksPerCombination = 85;
constexpr std::uint32_t kCombinationClockStep = 49;  // 85 steps walk a whole blink cycle
constexpr int kClocksPerKind = 1667;
constexpr std::uint32_t kKindClockStep = 5;
constexpr int kCutsceneEvery = 17;  // every 17th clock of a combination runs a cutscene

constexpr PickupKind kKinds[] = {
    PickupKind::kCollectible,    PickupKind::kMoney,           PickupKind::kColouredMatrix,
    PickupKind::kColouredPlain,  PickupKind::kDefaultColoured, PickupKind::kCentred,
    PickupKind::kFarCollectible, PickupKind::kFarMoney,
};

CRGBA* const kColours[] = {
    &PickupColors::Default,      &PickupColors::Melee,          &PickupColors::Throwable,
    &PickupColors::Handgun,      &PickupColors::Shotgun,        &PickupColors::Submachine,
    &PickupColors::Assault,      &PickupColors::Sniper,         &PickupColors::Heavy,
    &PickupColors::Misc,         &PickupColors::Health,         &PickupColors::Armour,
    &PickupColors::Gift,         &PickupColors::Special1,       &PickupColors::Special2,
    &PickupColors::PropertySale, &PickupColors::PropertyLocked, &PickupColors::Yellow,
    &PickupColors::Purple,
};

// FNV-1a over 64 bits: enough to tell two call sequences apart, and the same everywhere.
class Hash {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ = (value_ ^ bytes[i]) * 0x100000001b3ull;
        }
    }
    template <typename Value>
    requires std::is_trivially_copyable_v<Value>
    void Add(const Value& value) { Bytes(&value, sizeof value); }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};

struct Sweep {
    BenchWorld* world = nullptr;
    Hash hash;
    std::uint64_t calls = 0;

    // Where an address lies: a slot's object or matrix and the offset into it, the
    // shadow texture, elsewhere in the world, or outside it (the pass's own).
    std::uint64_t Place(std::uintptr_t address) const {
        if (address == 0) {
            return 0;
        }
        if (const auto place = world->PlaceOf(address)) {
            return (place->slot << 16 | (place->inMatrix ? 1u << 15 : 0u) | place->offset) + 1;
        }
        if (address == reinterpret_cast<std::uintptr_t>(world->ShadowTexture())) {
            return ~1ull;
        }
        return world->Contains(reinterpret_cast<const void*>(address)) ? ~2ull : ~0ull;
    }

    void Begin(char function) {
        ++calls;
        hash.Add(function);
    }

    template <typename Value>
    void Argument(const Value& value) {
        if constexpr (std::is_pointer_v<Value>) {
            hash.Add(Place(reinterpret_cast<std::uintptr_t>(value)));
        } else if constexpr (std::is_same_v<Value, CVector>) {
            hash.Add(value.x);
            hash.Add(value.y);
            hash.Add(value.z);
        } else {
            hash.Add(value);
        }
    }

    template <typename Record>
    void Call(char function, const Record& call) {
        Begin(function);
        ForEachArgument(call, [this](const char*, const auto& value) { Argument(value); });
    }
};

Sweep g_sweep;

// Identifiers are object addresses plus a small number: hashed by their slot's place.
std::uint64_t IdInWorld(unsigned long long id) {
    return g_sweep.Place(static_cast<std::uintptr_t>(id));
}

void Corona(const CoronaCall& call) {
    CoronaCall relative = call;
    relative.id = IdInWorld(call.id);
    g_sweep.Call('C', relative);
}

void Shadow(const ShadowCall& call) {
    ShadowCall relative = call;
    relative.id = IdInWorld(call.id);
    g_sweep.Call('S', relative);
}

void Light(const LightCall& call) {
    g_sweep.Call('L', call);
}

CPed* PlayerPed(int playerId) {
    g_sweep.Begin('P');
    g_sweep.Argument(playerId);
    return g_sweep.world->Player();
}

// A plain shift, as the counting host does: the pass's calls are what is hashed.
void Transform(RwV3d& out, const CSimpleTransform& transform, const RwV3d& in) {
    g_sweep.Begin('T');
    g_sweep.Argument(&transform);
    g_sweep.Argument(CVector{in.x, in.y, in.z});
    out = {transform.m_vPosn.x + in.x, transform.m_vPosn.y + in.y, transform.m_vPosn.z + in.z};
}

void Process() {
    g_sweep.Begin('G');
}

void InstallHashingHost() {
    RegisterCorona = &CaptureCorona<&Corona>;
    StoreStaticShadow = &CaptureShadow<&Shadow>;
    AddLight = &CaptureLight<&Light>;
    FindPlayerPed = &PlayerPed;
    TransformPoint = &Transform;
    ProcessGame = &Process;
}

struct Settings {
    bool doBBoxCorona = bDoBBoxCorona;
    bool doMoneyGlowing = bDoMoneyGlowing;
    bool doCollectiblesGlowing = bDoCollectiblesGlowing;
    bool disableInCutscene = bDisableInCutscene;
    bool emitLight = bEmitLight;
    bool randomPickupsGlowing = bRandomPickupsGlowing;
    std::uint8_t coronaIntensity = nPickupCoronaIntensity;
    std::uint8_t centredIntensity = nPickupCenteredCoronaIntensity;
    std::uint8_t outerIntensity = nPickupOuterCoronaIntensity;
    std::uint8_t innerIntensity = nPickupInnerCoronaIntensity;
    int moneyType = nMoneyCoronaType;
    int collectType = nCollectCoronaType;
    int centredType = nCenteredCoronaType;
    int otherType = nOtherCoronaType;
    float coronaScale = fCoronaScale;
    std::array<CRGBA, std::size(kColours)> colours{};

    Settings() {
        for (std::size_t i = 0; i < colours.size(); ++i) {
            colours[i] = *kColours[i];
        }
    }

    void Apply() const {
        bDoBBoxCorona = doBBoxCorona;
        bDoMoneyGlowing = doMoneyGlowing;
        bDoCollectiblesGlowing = doCollectiblesGlowing;
        bDisableInCutscene = disableInCutscene;
        bEmitLight = emitLight;
        bRandomPickupsGlowing = randomPickupsGlowing;
        nPickupCoronaIntensity = coronaIntensity;
        nPickupCenteredCoronaIntensity = centredIntensity;
        nPickupOuterCoronaIntensity = outerIntensity;
        nPickupInnerCoronaIntensity = innerIntensity;
        nMoneyCoronaType = moneyType;
        nCollectCoronaType = collectType;
        nCenteredCoronaType = centredType;
        nOtherCoronaType = otherType;
        fCoronaScale = coronaScale;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            *kColours[i] = colours[i];
        }
    }
};

// One combination: its bits set the six switches, the rest follows from its number.
Settings Combination(const Settings& defaults, int number) {
    Settings settings = defaults;
    settings.doBBoxCorona = (number & 1) != 0;
    settings.doMoneyGlowing = (number & 2) != 0;
    settings.doCollectiblesGlowing = (number & 4) != 0;
    settings.disableInCutscene = (number & 8) != 0;
    settings.emitLight = (number & 16) != 0;
    settings.randomPickupsGlowing = (number & 32) != 0;
    const auto byte = [number](int factor, int offset) {
        return static_cast<std::uint8_t>((number * factor + offset) & 0xFF);
    };
    settings.coronaIntensity = byte(37, 11);
    settings.centredIntensity = byte(53, 160);
    settings.outerIntensity = byte(71, 96);
    settings.innerIntensity = byte(29, 128);
    settings.moneyType = number % 10;
    settings.collectType = 0x100 + number;  // only the low byte reaches the host
    settings.centredType = number % 3;
    settings.otherType = 9 - number % 4;
    settings.coronaScale = 0.2f + 1.3f * static_cast<float>(number) / 63.0f;
    for (std::size_t i = 0; i < settings.colours.size(); ++i) {
        const int shift = static_cast<int>(i) * 13;
        settings.colours[i] = {byte(19, shift), byte(41, shift + 7), byte(67, shift + 3),
                               byte(5, 255 - shift)};
    }
    return settings;
}

void Frame(std::uint32_t clock) {
    g_sweep.world->SetClock(clock);
    HookOf_ProcessGame();
}

}  // namespace

int main() {
    const auto world = std::make_unique<BenchWorld>();
    world->Install();
    g_sweep.world = world.get();
    InstallHashingHost();
    std::srand(kRandomSeed);
    const Settings defaults;

    for (int number = 0; number < kSettingCombinations; ++number) {
        Combination(defaults, number).Apply();
        world->FillRealisticMix();
        for (int step = 0; step < kClocksPerCombination; ++step) {
            world->SetCutscene(step % kCutsceneEvery == 0 ? 1 : 0);
            Frame(BenchWorld::kClock + static_cast<std::uint32_t>(step) * kCombinationClockStep);
        }
    }
    world->SetCutscene(0);
    defaults.Apply();

    for (const PickupKind kind : kKinds) {
        world->FillSingle(kind);
        for (int step = 0; step < kClocksPerKind; ++step) {
            Frame(static_cast<std::uint32_t>(step) * kKindClockStep);
        }
    }

    world->FillSingle(PickupKind::kColouredMatrix);
    const std::uintptr_t object = host::PickupObject(world->Pickup(0));
    for (int flags = 0; flags < 256; ++flags) {
        world->SetPickup(0, object, 1, static_cast<std::uint8_t>(flags));
        Frame(BenchWorld::kClock);
    }

    g_sweep.hash.Add(std::rand());
    std::printf("%llu host calls, hash %016llx\n", static_cast<unsigned long long>(g_sweep.calls),
                static_cast<unsigned long long>(g_sweep.hash.Value()));
    return 0;
}
