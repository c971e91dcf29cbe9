/*
 * Gives each glow test a clean start and undoes its changes to the global settings. The snapshot
 * is a member of the fixture, so it is taken when the fixture is constructed, before any SetUp can
 * change a setting, and TearDown writes it back. SetUp builds a new world and then connects the
 * recorder to it. Tests add pickups to that world, run the pass on one slot and read the calls
 * back from the recorder.
 */
#include "glow_test.h"

#include <orvalis/entry_points.h>

namespace {

// Pointers to the colours, so that one loop can save them and another restore them. The order is
// free, as both loops use the same index.
CRGBA* const kCategories[] = {
    &PickupColors::Default,      &PickupColors::Melee,          &PickupColors::Throwable,
    &PickupColors::Handgun,      &PickupColors::Shotgun,        &PickupColors::Submachine,
    &PickupColors::Assault,      &PickupColors::Sniper,         &PickupColors::Heavy,
    &PickupColors::Misc,         &PickupColors::Health,         &PickupColors::Armour,
    &PickupColors::Gift,         &PickupColors::Special1,       &PickupColors::Special2,
    &PickupColors::PropertySale, &PickupColors::PropertyLocked, &PickupColors::Yellow,
    &PickupColors::Purple,
};
// Matches the size of colours_ in the snapshot. A new colour has to be added in both places, or it
// would not be restored.
static_assert(std::size(kCategories) == 19);

}  // namespace

GlowSettingsSnapshot::GlowSettingsSnapshot()
    : doBBoxCorona_(bDoBBoxCorona),
      doMoneyGlowing_(bDoMoneyGlowing),
      doCollectiblesGlowing_(bDoCollectiblesGlowing),
      disableInCutscene_(bDisableInCutscene),
      emitLight_(bEmitLight),
      randomPickupsGlowing_(bRandomPickupsGlowing),
      coronaIntensity_(nPickupCoronaIntensity),
      centredIntensity_(nPickupCenteredCoronaIntensity),
      outerIntensity_(nPickupOuterCoronaIntensity),
      innerIntensity_(nPickupInnerCoronaIntensity),
      moneyType_(nMoneyCoronaType),
      collectType_(nCollectCoronaType),
      centredType_(nCenteredCoronaType),
      otherType_(nOtherCoronaType),
      coronaScale_(fCoronaScale) {
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        colours_[i] = *kCategories[i];
    }
}

void GlowSettingsSnapshot::Restore() const {
    bDoBBoxCorona = doBBoxCorona_;
    bDoMoneyGlowing = doMoneyGlowing_;
    bDoCollectiblesGlowing = doCollectiblesGlowing_;
    bDisableInCutscene = disableInCutscene_;
    bEmitLight = emitLight_;
    bRandomPickupsGlowing = randomPickupsGlowing_;
    nPickupCoronaIntensity = coronaIntensity_;
    nPickupCenteredCoronaIntensity = centredIntensity_;
    nPickupOuterCoronaIntensity = outerIntensity_;
    nPickupInnerCoronaIntensity = innerIntensity_;
    nMoneyCoronaType = moneyType_;
    nCollectCoronaType = collectType_;
    nCenteredCoronaType = centredType_;
    nOtherCoronaType = otherType_;
    fCoronaScale = coronaScale_;
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        *kCategories[i] = colours_[i];
    }
}

// The recorder is global and keeps its lists from one test to the next, hence the Clear. The
// player is set last because it belongs to the world just created.
void GlowTest::SetUp() {
    world_ = std::make_unique<GlowWorld>();
    world_->Install();
    g_host.Clear();
    g_host.Install();
    g_host.player = world_->Player();
}

void GlowTest::TearDown() {
    settings_.Restore();
}

// Moving on by 0x1000 keeps the low 12 bits of each address at zero. Page 0 is skipped, so a 128th
// call would reach the arena's end at 0x80000 and PlaceObject would throw.
std::uintptr_t GlowTest::AddPickup(int slot, std::uint16_t model, const CVector& position,
                                   std::uint8_t glowByte) {
    const std::uintptr_t object = AddPickupAt(nextObject_, slot, model, position, glowByte);
    nextObject_ += 0x1000;
    return object;
}

// Does not advance nextObject_. A test that mixes both helpers must pick offsets clear of the
// pages AddPickup hands out.
std::uintptr_t GlowTest::AddPickupAt(std::size_t arenaOffset, int slot, std::uint16_t model,
                                     const CVector& position, std::uint8_t glowByte) {
    const std::uintptr_t object = world_->PlaceObject(arenaOffset, model, position);
    world_->SetPickup(slot, object, glowByte);
    return object;
}

void GlowTest::GlowSlot(int slot) {
    DoPickupGlowing(world_->Pickup(slot));
}

std::vector<std::string> Events() {
    return g_host.events;
}
