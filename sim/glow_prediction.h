// What the glow pass does with one pickup slot in one frame, worked out from the world and
// the settings as the plug-in holds them: the calls it makes, and the same in words.
#pragma once

#include "call_parts.h"
#include "call_statistics.h"
#include "plugin_glow_state.h"
#include "scene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct ExpectedCall {
    CallKind kind;
    CallPart part;
    CRGBA colour{};  // coronas and shadows (alpha unused)
    std::uint8_t intensity = 0;
    float size = 0.0f;

    bool operator==(const ExpectedCall&) const;
};

// The corona whose lit or dark state a random draw decides this frame, if any.
enum class Flicker { kNone, kOuter, kInner };

struct GlowPrediction {
    std::string words;  // why the slot was skipped, or what the pass registered
    std::vector<ExpectedCall> calls;
    Flicker flicker = Flicker::kNone;
};

struct GlowInputs {
    const Scene* scene;
    const ScenePickup* pickup;  // null: nothing in the slot
    std::uintptr_t object;      // the object's address in the game
    bool hasModelInfo;
    bool hasBox;
    GlowSettings settings;
    ModelColour colour;
    bool centred;
    std::uint32_t clock;
    bool playerPresent;
    bool lightBlocked;  // the player's light block byte is set
};

// `flickerLit`: how the random draw came out, for a frame whose prediction has a flicker.
GlowPrediction PredictGlow(const GlowInputs& inputs, bool flickerLit);

std::string DescribeExpected(const ExpectedCall& call);

}  // namespace sim
