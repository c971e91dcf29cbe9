// Another plug-in may change Orvalis's exported settings, colours and tables, or the game's
// model records, on the update thread at any time. Here it does so between two pickups of
// one frame, from its hook on the game's shadow service, and the very next pickup shows the
// change: nothing read for one pickup is kept for the next.
#include <orvalis/entry_points.h>

#include "glow_test.h"
#include "host/host_globals.h"

#include <functional>
#include <utility>

namespace {

constexpr std::uint16_t kHealthIcon = 1240;      // centred-only
constexpr std::uint32_t kClock = 5 * 512 + 100;  // blink steps 5 and 4: both lit, no draw
// Four blink steps of address phase: with random glowing, both coronas of the second
// pickup are dark instead.
constexpr std::size_t kSecondObjectOffset = 0x2800;

const CVector kShotgunBoxMin = {0, 0, 0};
const CVector kShotgunBoxMax = {1, 2, 3};

// What one pickup gave the host, in order.
struct PickupOutput {
    std::vector<CoronaCall> coronas;
    std::vector<ShadowCall> shadows;
    std::vector<LightCall> lights;
    std::vector<std::string> events;
};

// The other plug-in: its hook on the game's shadow service passes every shadow on, and
// after the first pickup's shadow makes its change, once.
StoreStaticShadowFn* g_gameShadow = nullptr;
unsigned long long g_firstPickupShadow = 0;
std::function<void()> g_pendingChange;
std::size_t g_eventsOfFirstPickup = 0;

void PassOnThenChange(const ShadowCall& call) {
    CallWith(g_gameShadow, call);
    if (call.id == g_firstPickupShadow && g_eventsOfFirstPickup == 0) {
        g_eventsOfFirstPickup = g_host.events.size();
        if (g_pendingChange) {
            std::exchange(g_pendingChange, nullptr)();
        }
    }
}

struct ChangeCase {
    const char* name;
    std::uint16_t firstModel;  // a collectible or money: one corona, then the one shadow
    std::uint16_t secondModel;
    void (*change)(GlowWorld& world);
    void (*undo)(GlowWorld& world);  // what the settings snapshot does not take back
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

void NothingToUndo(GlowWorld&) {}

const ChangeCase kChanges[] = {
    {"DoBBoxCorona", kCollectible, kShotgun, [](GlowWorld&) { bDoBBoxCorona = false; },
     NothingToUndo},
    {"DoMoneyGlowing", kCollectible, kMoney, [](GlowWorld&) { bDoMoneyGlowing = false; },
     NothingToUndo},
    {"DoCollectiblesGlowing", kMoney, kCollectible,
     [](GlowWorld&) { bDoCollectiblesGlowing = false; }, NothingToUndo},
    {"EmitLight", kCollectible, kShotgun, [](GlowWorld&) { bEmitLight = false; }, NothingToUndo},
    {"RandomPickupsGlowing", kCollectible, kShotgun,
     [](GlowWorld&) { bRandomPickupsGlowing = true; }, NothingToUndo},
    {"MoneyCoronaType", kCollectible, kMoney, [](GlowWorld&) { nMoneyCoronaType = 3; },
     NothingToUndo},
    {"CollectCoronaType", kCollectible, kCollectible, [](GlowWorld&) { nCollectCoronaType = 4; },
     NothingToUndo},
    {"CenteredCoronaType", kCollectible, kHealthIcon, [](GlowWorld&) { nCenteredCoronaType = 5; },
     NothingToUndo},
    {"OtherCoronaType", kCollectible, kShotgun, [](GlowWorld&) { nOtherCoronaType = 6; },
     NothingToUndo},
    {"CoronaScale", kCollectible, kShotgun, [](GlowWorld&) { fCoronaScale = 1.5f; }, NothingToUndo},
    {"CategoryColour", kCollectible, kShotgun,
     [](GlowWorld&) {
         PickupColors::Shotgun = {200, 10, 20, 255};
     },
     NothingToUndo},
    {"ColourMapEntry", kCollectible, kUnmapped,
     [](GlowWorld&) { PickupColorsMap.emplace(kUnmapped, &PickupColors::Heavy); },
     [](GlowWorld&) { PickupColorsMap.erase(kUnmapped); }},
    {"CentredSetMember", kCollectible, kShotgun,
     [](GlowWorld&) { PickupsOnlyCentered.insert(kShotgun); },
     [](GlowWorld&) { PickupsOnlyCentered.erase(kShotgun); }},
    {"ModelBox", kCollectible, kShotgun,
     [](GlowWorld& world) {
         world.SetModelBox(kShotgun, {0, 0, 0}, {3, 1, 1});
     },
     [](GlowWorld& world) { world.SetModelBox(kShotgun, kShotgunBoxMin, kShotgunBoxMax); }},
    {"ModelInfoEntry", kCollectible, kShotgun,
     [](GlowWorld& world) { world.ClearModelInfo(kShotgun); },
     [](GlowWorld& world) { world.SetModelBox(kShotgun, kShotgunBoxMin, kShotgunBoxMax); }},
};

enum class When { kNever, kBeforeTheFrame, kBetweenThePickups };

class MidFrameChangeTest : public GlowTest, public ::testing::WithParamInterface<ChangeCase> {
protected:
    void SetUp() override {
        GlowTest::SetUp();
        world_->SetClock(kClock);
        world_->SetModelBox(kShotgun, kShotgunBoxMin, kShotgunBoxMax);
        world_->SetModelBox(kUnmapped, kShotgunBoxMin, kShotgunBoxMax);
        first_ = AddPickupAt(0x1000, 0, GetParam().firstModel);  // at the camera: in range
        second_ = AddPickupAt(kSecondObjectOffset, 1, GetParam().secondModel);
    }

    // One frame, with the change made when asked; what the second pickup gave the host.
    PickupOutput Frame(When when) {
        const ChangeCase& c = GetParam();
        snapshot_.Restore();
        bRandomPickupsGlowing = false;
        g_host.Clear();
        g_gameShadow = StoreStaticShadow;
        StoreStaticShadow = &CaptureShadow<&PassOnThenChange>;
        g_firstPickupShadow = first_;
        g_eventsOfFirstPickup = 0;
        g_pendingChange = nullptr;
        if (when == When::kBeforeTheFrame) {
            c.change(*world_);
        } else if (when == When::kBetweenThePickups) {
            g_pendingChange = [this, &c] { c.change(*world_); };
        }
        HookOf_ProcessGame();
        StoreStaticShadow = g_gameShadow;
        c.undo(*world_);
        EXPECT_FALSE(g_pendingChange) << "the first pickup stored no shadow";
        return SecondPickup();
    }

private:
    PickupOutput SecondPickup() const {
        PickupOutput output;
        for (const CoronaCall& call : g_host.coronas) {
            if (call.id - second_ < 12) {  // its identifiers run from A to A + 11
                output.coronas.push_back(call);
            }
        }
        for (const ShadowCall& call : g_host.shadows) {
            if (call.id == second_) {
                output.shadows.push_back(call);
            }
        }
        output.lights = g_host.lights;  // the first pickup adds none
        output.events.assign(g_host.events.begin() + static_cast<long>(g_eventsOfFirstPickup),
                             g_host.events.end());
        return output;
    }

    GlowSettingsSnapshot snapshot_;
    std::uintptr_t first_ = 0;
    std::uintptr_t second_ = 0;
};

template <typename Call>
void ExpectSameCalls(const std::vector<Call>& actual, const std::vector<Call>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_TRUE(SameCall(actual[i], expected[i])) << "call " << i;
    }
}

bool SameOutput(const PickupOutput& a, const PickupOutput& b) {
    return a.coronas == b.coronas && a.shadows == b.shadows && a.lights == b.lights &&
           a.events == b.events;
}

TEST_P(MidFrameChangeTest, TheNextPickupShowsTheChange) {
    const PickupOutput unchanged = Frame(When::kNever);
    const PickupOutput changedBefore = Frame(When::kBeforeTheFrame);
    const PickupOutput changedBetween = Frame(When::kBetweenThePickups);

    ASSERT_FALSE(SameOutput(changedBefore, unchanged)) << "the change makes no difference";
    EXPECT_EQ(changedBetween.events, changedBefore.events);
    ExpectSameCalls(changedBetween.coronas, changedBefore.coronas);
    ExpectSameCalls(changedBetween.shadows, changedBefore.shadows);
    ExpectSameCalls(changedBetween.lights, changedBefore.lights);
}

INSTANTIATE_TEST_SUITE_P(Changes, MidFrameChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether a cutscene stops the glow is decided once, at the start of the frame: switched on
// in the middle of one, it holds from the next.
TEST_F(GlowTest, DisableInCutsceneChangedMidFrameHoldsFromTheNextFrame) {
    bDisableInCutscene = false;
    world_->SetCutscene(1);
    const std::uintptr_t first = AddPickupAt(0x1000, 0, kCollectible);
    const std::uintptr_t second = AddPickupAt(0x2000, 1, kMoney);
    g_gameShadow = StoreStaticShadow;
    StoreStaticShadow = &CaptureShadow<&PassOnThenChange>;
    g_firstPickupShadow = first;
    g_eventsOfFirstPickup = 0;
    g_pendingChange = [] { bDisableInCutscene = true; };
    HookOf_ProcessGame();
    StoreStaticShadow = g_gameShadow;

    ASSERT_EQ(g_host.coronas.size(), 2u);
    EXPECT_EQ(g_host.coronas[1].id, second);
    g_host.Clear();
    HookOf_ProcessGame();
    EXPECT_EQ(Events(), std::vector<std::string>{"ProcessGame"});
}

}  // namespace
