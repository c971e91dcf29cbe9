// What the glow pass does with one pickup slot in one frame, worked out from the world and
// the settings as the plug-in holds them: the calls it makes, and the same in words. Worked
// out apart from the library's code, so that it can judge it.
#pragma once

#include "call_parts.h"
#include "call_statistics.h"
#include "plugin_glow_state.h"
#include "scene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// Every value of a call that the glow fixes, as due or as made.
struct ExpectedCall {
    CallKind kind;
    CallPart part;
    CRGBA colour{};  // coronas and shadows (alpha unused)
    std::uint8_t intensity = 0;
    float size = 0.0f;
    CVector position{};  // coronas, shadows and the light; a transform's local point
    std::uint8_t coronaType = 0;
    // A faint corona of an object without a matrix stands where the game's transform put it.
    bool atTransformedPoint = false;
    float lightRadius = 0.0f;  // as made; due is any value a random draw can give
    CVector lightColour{};     // red, green and blue fractions
    CVector transformed{};     // a point transform's result, as made
};

// The first value in which the call made differs from the one due, in words ("colour 0 0
// 255 where 45 155 90 was due"); empty when they agree. `transformed` is where the game's
// latest point transform put its point.
std::string FirstDifference(const ExpectedCall& due, const ExpectedCall& made,
                            const CVector& transformed);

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
    CVector boxMin;  // the model's box, when it has one
    CVector boxMax;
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
