// The fixture every glow test starts from: a fresh world, the recorder in place of the
// host, the camera at the origin, the clock at 0, and every setting and colour restored
// to what it was before the test.
#pragma once

#include <orvalis/settings.h>

#include "glow/settings.h"
#include "glow_world.h"
#include "host/host_records.h"
#include "host_recorder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

// Models the glow tests place, by what the glow does with them.
inline constexpr std::uint16_t kShotgun = 349;      // Shotgun (45, 155, 90): the full coloured glow
inline constexpr std::uint16_t kUnmapped = 400;     // no colour entry: Default (128, 128, 128),
                                                    // and not centred-only
inline constexpr std::uint16_t kCollectible = 953;  // the collectible pulse
inline constexpr std::uint16_t kMoney = 1212;       // the money pulse

class GlowSettingsSnapshot {
public:
    GlowSettingsSnapshot();
    void Restore() const;

private:
    bool doBBoxCorona_, doMoneyGlowing_, doCollectiblesGlowing_, disableInCutscene_, emitLight_,
        randomPickupsGlowing_;
    std::uint8_t coronaIntensity_, centredIntensity_, outerIntensity_, innerIntensity_;
    int moneyType_, collectType_, centredType_, otherType_;
    float coronaScale_;
    std::array<CRGBA, 19> colours_;
};

class GlowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh object on its own 4096-byte page (no address phase), in the given slot.
    std::uintptr_t AddPickup(int slot, std::uint16_t model, const CVector& position = {},
                             std::uint8_t glowByte = 1);
    // The same at a chosen arena offset, to give the object an address phase.
    std::uintptr_t AddPickupAt(std::size_t arenaOffset, int slot, std::uint16_t model,
                               const CVector& position = {}, std::uint8_t glowByte = 1);

    void GlowSlot(int slot);  // DoPickupGlowing on one record, as the frame hook does

    // Where the pass must point the host: the object's position inside its own record.
    static CVector* SimplePosition(std::uintptr_t object) {
        return reinterpret_cast<CVector*>(object + host_contract::kObjectTransform);
    }

    std::unique_ptr<GlowWorld> world_;

private:
    GlowSettingsSnapshot settings_;
    std::size_t nextObject_ = 0x1000;
};

// Every host call of the test, in order, by name.
std::vector<std::string> Events();
