/*
 * Works out, without calling the game, which coronas, shadows, lights and look-ups one pickup
 * should cause in one frame, with a sentence that explains them. PredictGlow drops slots that
 * cannot glow, then hands the rest to one of three paths by model: a grey pulse, a green pulse or
 * the coloured glow. Each path builds the call list and the words from the same values, so the two
 * agree. Nothing is kept between frames: the result depends only on the inputs and on how the
 * random draw came out.
 */
#include "glow_prediction.h"

#include "plain_text.h"

#include <cmath>
#include <cstdio>

namespace sim {
namespace {

constexpr std::uint8_t kInUse = 0x08;
constexpr std::uint8_t kCollected = 0x01;
constexpr float kCollectibleRange = 14.0f;
constexpr float kMoneyRange = 20.0f;
// Keeps the pulse step in 0 to 2047; times kPulseRadiansPerStep that is 0 to about 6.28, one full
// sine wave every 2048 clock units.
constexpr std::uint32_t kPulseStepMask = 0x7FF;
constexpr double kPulseRadiansPerStep = 0.00306640635;
constexpr unsigned kBlinkStepShift = 9;
constexpr std::uint64_t kBlinkStepMask = 7;
constexpr std::uint64_t kFlickerStep = 3;
constexpr int kFaintCount = 4;

std::string ColourText(CRGBA colour) {
    return Format("%u %u %u", colour.r, colour.g, colour.b);
}

// Goes through int, so the fraction is cut, not rounded: 255 at 0.45 is 114.75 and gives 114.
// Factors must stay within 0 to 1 for the result to fit the byte.
std::uint8_t ScaledByte(std::uint8_t channel, float factor) {
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(channel) * factor));
}

CRGBA Scaled(CRGBA colour, float factor) {
    return {ScaledByte(colour.r, factor), ScaledByte(colour.g, factor),
            ScaledByte(colour.b, factor), 0};
}

ExpectedCall Corona(CallPart part, CRGBA colour, std::uint8_t intensity, float size) {
    return {CallKind::kCorona, part, colour, intensity, size};
}

ExpectedCall Shadow(CallPart part, CRGBA colour) {
    return {CallKind::kShadow, part, colour, 0, 0.0f};
}

std::string SwitchedOff(const char* key) {
    return std::string("skipped: switched off by ") + key + " = 0";
}

// The address shifts each object's phase, so pickups need not pulse together. Cutting it to 32
// bits loses nothing, since the mask keeps only the low 11 bits.
double Pulse(std::uint32_t clock, std::uintptr_t object) {
    const std::uint32_t step = (clock + static_cast<std::uint32_t>(object)) & kPulseStepMask;
    return std::sin(static_cast<double>(step) * kPulseRadiansPerStep);
}

std::string CoronaWords(const char* name, const ExpectedCall& call) {
    return Format("%s corona %s at intensity %u, size %g", name, ColourText(call.colour).c_str(),
                  call.intensity, static_cast<double>(call.size));
}

GlowPrediction Collectible(const GlowInputs& in, float distance) {
    GlowPrediction prediction;
    // Written as a negated "less than", so a distance of exactly 14 is skipped, and so is one that
    // is not a number.
    if (!(distance < kCollectibleRange)) {
        prediction.words =
            Format("skipped: beyond 14 m (collectible) at %.2f m", static_cast<double>(distance));
        return prediction;
    }
    if (!in.settings.doCollectiblesGlowing) {
        prediction.words = SwitchedOff("DoCollectiblesGlowing");
        return prediction;
    }
    const double pulse = Pulse(in.clock, in.object);
    const float fade = kCollectibleRange - distance;
    // The pulse is moved from -1..1 to 0..1, then scaled by the nearness (fade over 14) and by
    // 255. At 7 m with pulse 0 that is 0.5 * 7 / 14 * 255 = 63.75, cut to 63.
    const auto grey = static_cast<std::uint8_t>(static_cast<int>(
        (((pulse * 0.5 + 0.5) * static_cast<double>(fade)) * 0.0714285746216774) * 255.0));
    const ExpectedCall corona = Corona(CallPart::kPulse, {grey, grey, grey, 0},
                                       in.settings.coronaIntensity, in.settings.coronaScale * 0.6f);
    prediction.calls = {corona, Shadow(CallPart::kPulse, corona.colour)};
    prediction.words = Format("collectible pulse at %.2f m: ", static_cast<double>(distance)) +
                       CoronaWords("pulse", corona) + ", shadow " + ColourText(corona.colour);
    return prediction;
}

GlowPrediction Money(const GlowInputs& in, float distance) {
    GlowPrediction prediction;
    if (!(distance < kMoneyRange)) {
        prediction.words =
            Format("skipped: beyond 20 m (money) at %.2f m", static_cast<double>(distance));
        return prediction;
    }
    if (!in.settings.doMoneyGlowing) {
        prediction.words = SwitchedOff("DoMoneyGlowing");
        return prediction;
    }
    const double pulse = Pulse(in.clock, in.object);
    const float fade = kMoneyRange - distance;
    // The pulse swings its factor between about 0.1 and 0.5, so it dims the money but never blacks
    // it out by itself. At 10 m with pulse 0: 64 * 0.3 * 10 / 20 = 9.6, cut to 9.
    const auto green = static_cast<std::uint8_t>(
        static_cast<int>(64.0 * (((pulse * 0.20000000298023224 + 0.3) * static_cast<double>(fade)) *
                                 0.05000000074505806)));
    const ExpectedCall corona =
        Corona(CallPart::kPulse, {0, green, 0, 0}, in.settings.coronaIntensity,
               in.settings.coronaScale * 0.25f);
    prediction.calls = {corona, Shadow(CallPart::kPulse, corona.colour)};
    prediction.words = Format("money pulse at %.2f m: ", static_cast<double>(distance)) +
                       CoronaWords("pulse", corona) + ", shadow " + ColourText(corona.colour);
    return prediction;
}

// Lit, and the words that say why: the step, or the step and the draw.
bool Lit(std::uint64_t step, bool flickerLit, std::string& why) {
    // Steps 0 to 2 are dark, 3 follows the draw, and 4 to 7 are lit.
    if (step == kFlickerStep) {
        why = Format("flicker step %llu, %s by the random draw",
                     static_cast<unsigned long long>(step), flickerLit ? "lit" : "dark");
        return flickerLit;
    }
    why = Format("step %llu", static_cast<unsigned long long>(step));
    return step > kFlickerStep;
}

// Besides choosing the words it appends the calls, so it must run where the light belongs in the
// call order: after the outer shadow and before the inner corona.
std::string LightWords(const GlowInputs& in, GlowPrediction& prediction) {
    if (!in.settings.emitLight) {
        return "no light (EmitLight = 0)";
    }
    prediction.calls.push_back({CallKind::kPlayerLookup, CallPart::kLight});
    if (!in.playerPresent) {
        return "no light (no player)";
    }
    if (in.lightBlocked) {
        return "no light (the player's light block is set)";
    }
    prediction.calls.push_back({CallKind::kLight, CallPart::kLight});
    return "a light";
}

std::string FaintWords(const GlowInputs& in, CRGBA colour, GlowPrediction& prediction) {
    if (!in.settings.doBBoxCorona) {
        return "no faint row (DoBBoxCorona = 0)";
    }
    if (!in.hasModelInfo) {
        return Format("no faint row: model %u has no model info", in.pickup->model);
    }
    if (!in.hasBox) {
        return Format("no faint row: model %u's model info has no box", in.pickup->model);
    }
    const CRGBA faint = Scaled(colour, 0.15f);
    for (int i = 0; i < kFaintCount; ++i) {
        // Relies on the four faint parts being consecutive enumerators from kFaint0.
        const auto part = static_cast<CallPart>(static_cast<int>(CallPart::kFaint0) + i);
        // Without a matrix a point transform comes before each faint corona, so a full row is
        // eight calls rather than four.
        if (!in.pickup->hasMatrix) {
            prediction.calls.push_back({CallKind::kTransform, part});
        }
        prediction.calls.push_back(
            Corona(part, faint, in.settings.coronaIntensity, in.settings.coronaScale));
    }
    return Format("4 faint coronas %s at intensity %u, size %g", ColourText(faint).c_str(),
                  in.settings.coronaIntensity, static_cast<double>(in.settings.coronaScale));
}

GlowPrediction Coloured(const GlowInputs& in, bool flickerLit) {
    GlowPrediction prediction;
    if (in.pickup->glowByte == 0) {
        prediction.words = "skipped: glow byte zero";
        return prediction;
    }
    const CRGBA colour = in.colour.colour;
    const std::string category = in.colour.category + " " + ColourText(colour);
    if (in.centred) {
        const ExpectedCall corona =
            Corona(CallPart::kCentred, Scaled(colour, 0.495f), in.settings.centredIntensity,
                   in.settings.coronaScale * 1.2f);
        prediction.calls = {corona};
        prediction.words = "centred glow in " + category + ": " + CoronaWords("centred", corona);
        return prediction;
    }
    // With the random setting the address is added before the shift, so pickups can blink out of
    // step; the sum is 64 bits wide and does not wrap with the 32-bit clock. Without it they share
    // one phase.
    const std::uint64_t phase =
        in.settings.randomPickupsGlowing
            ? (static_cast<std::uint64_t>(in.clock) + in.object) >> kBlinkStepShift
            : static_cast<std::uint64_t>(in.clock >> kBlinkStepShift);
    const std::uint64_t outerStep = phase & kBlinkStepMask;
    // The inner corona runs one step behind the outer. Clock 2048 without an address gives phase
    // 4: outer step 4 is lit, inner step 3 flickers. At phase 0 the subtraction wraps and the mask
    // gives 7, which is lit.
    const std::uint64_t innerStep = (phase - 1) & kBlinkStepMask;
    if (outerStep == kFlickerStep) {
        prediction.flicker = Flicker::kOuter;
    } else if (innerStep == kFlickerStep) {
        prediction.flicker = Flicker::kInner;
    }
    std::string outerWhy;
    std::string innerWhy;
    // The two steps are always one apart, so at most one of them is the flicker step and a single
    // draw serves both.
    const bool outerLit = Lit(outerStep, flickerLit, outerWhy);
    const bool innerLit = Lit(innerStep, flickerLit, innerWhy);
    const CRGBA lit = Scaled(colour, 0.45f);
    const CRGBA shadow = Scaled(colour, 0.2f);
    const GlowSettings& s = in.settings;

    std::string words = "coloured glow in " + category + ": ";
    const ExpectedCall outer =
        Corona(CallPart::kOuter, outerLit ? lit : CRGBA{}, s.outerIntensity, s.coronaScale * 0.76f);
    prediction.calls.push_back(outer);
    words += CoronaWords(outerLit ? "outer lit" : "outer dark", outer) + " (" + outerWhy + ")";
    if (outerLit) {
        prediction.calls.push_back(Shadow(CallPart::kOuter, shadow));
        words += ", shadow " + ColourText(shadow) + ", " + LightWords(in, prediction);
    }
    // The inner corona takes its own intensity only when lit; dark, it uses the outer one. It
    // never brings a light.
    const ExpectedCall inner =
        Corona(CallPart::kInner, innerLit ? lit : CRGBA{},
               innerLit ? s.innerIntensity : s.outerIntensity, s.coronaScale * 0.6f);
    prediction.calls.push_back(inner);
    words +=
        "; " + CoronaWords(innerLit ? "inner lit" : "inner dark", inner) + " (" + innerWhy + ")";
    if (innerLit) {
        prediction.calls.push_back(Shadow(CallPart::kInner, shadow));
        words += ", shadow " + ColourText(shadow);
    }
    prediction.words = words + "; " + FaintWords(in, colour, prediction);
    return prediction;
}

}  // namespace

// Alpha is left out. Sizes compare exactly, with no tolerance, so a change in the float arithmetic
// that makes them can turn equal calls unequal.
bool ExpectedCall::operator==(const ExpectedCall& other) const {
    return kind == other.kind && part == other.part && colour.r == other.colour.r &&
           colour.g == other.colour.g && colour.b == other.colour.b &&
           intensity == other.intensity && size == other.size;
}

// The skip tests run in a fixed order and the first that applies gives the words, so a cutscene
// hides an empty slot. flickerLit changes nothing unless the returned flicker is kOuter or kInner.
GlowPrediction PredictGlow(const GlowInputs& in, bool flickerLit) {
    GlowPrediction prediction;
    if (in.scene->cutscene && in.settings.disableInCutscene) {
        prediction.words = "skipped: a cutscene runs (DisableInCutscene = 1)";
        return prediction;
    }
    const ScenePickup* pickup = in.pickup;
    // A null pickup reads as flags 0 and leaves at the next test, so the later lines can
    // dereference it. Flags 0x09 pass that test by bit 3 but stop at the collected one by bit 0.
    const std::uint8_t flags = pickup == nullptr ? 0 : pickup->flags;
    if ((flags & kInUse) == 0) {
        prediction.words = Format("skipped: slot empty (flags 0x%02x, bit 3 clear)", flags);
        return prediction;
    }
    if ((flags & kCollected) != 0) {
        prediction.words = Format("skipped: collected (flags 0x%02x, bit 0 set)", flags);
        return prediction;
    }
    if (!pickup->hasObject) {
        prediction.words = "skipped: no object";
        return prediction;
    }
    if (pickup->objectState < 0) {
        prediction.words =
            Format("skipped: object state %d is negative", static_cast<int>(pickup->objectState));
        return prediction;
    }
    const float distance = DistanceFromCamera(*in.scene, *pickup);
    switch (KindOfModel(pickup->model)) {
        case PickupKind::kCollectible:
            return Collectible(in, distance);
        case PickupKind::kMoney:
            return Money(in, distance);
        default:
            return Coloured(in, flickerLit);
    }
}

std::string DescribeExpected(const ExpectedCall& call) {
    switch (call.kind) {
        case CallKind::kCorona:
            return Format("corona %s %s at intensity %u, size %g", PartName(call.part),
                          ColourText(call.colour).c_str(), call.intensity,
                          static_cast<double>(call.size));
        case CallKind::kShadow:
            return Format("shadow %s %s", PartName(call.part), ColourText(call.colour).c_str());
        case CallKind::kLight:
            return "light";
        case CallKind::kPlayerLookup:
            return "player look-up";
        case CallKind::kTransform:
            return Format("point transform for %s", PartName(call.part));
        case CallKind::kGameUpdate:
            return "game update";
    }
    return "?";
}

}  // namespace sim
