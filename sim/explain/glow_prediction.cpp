// An independent restatement of the glow rule, kept apart from the library on purpose: it
// writes out the contract's numbers itself and uses none of the plug-in's constants or code,
// so that a fault in the pass shows as a disagreement instead of being repeated here.
#include "glow_prediction.h"

#include "plain_text.h"

#include <cmath>
#include <cstdio>

namespace sim {
namespace {

constexpr std::uint8_t kInUse = 0x08;
constexpr std::uint8_t kCollected = 0x01;
// Both ranges are exclusive: a collectible at exactly 14 m is skipped. The skip messages repeat
// the figures, and the fades in Collectible and Money multiply by their reciprocals (about 1/14
// and 1/20), so a new range has to be carried there too.
constexpr float kCollectibleRange = 14.0f;
constexpr float kMoneyRange = 20.0f;
// The mask leaves 2048 steps, and 2048 x 0.00306640635 is about 6.28, so one pass through them is
// nearly one full turn of the sine.
constexpr std::uint32_t kPulseStepMask = 0x7FF;
constexpr double kPulseRadiansPerStep = 0.00306640635;
// A shift by 9 makes each blink step 512 ms long, and the mask makes eight steps a cycle of 4096
// ms.
constexpr unsigned kBlinkStepShift = 9;
constexpr std::uint64_t kBlinkStepMask = 7;
constexpr std::uint64_t kFlickerStep = 3;
constexpr int kFaintCount = 4;
constexpr int kFaintCoronaType = 0;

std::string ColourText(CRGBA colour) {
    return Format("%u %u %u", colour.r, colour.g, colour.b);
}

// Cuts the fraction off instead of rounding: 255 x 0.45 is 114.75 and gives 114. The factors used
// here are below 1, so the result fits a byte.
std::uint8_t ScaledByte(std::uint8_t channel, float factor) {
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(channel) * factor));
}

CRGBA Scaled(CRGBA colour, float factor) {
    return {ScaledByte(colour.r, factor), ScaledByte(colour.g, factor),
            ScaledByte(colour.b, factor), 0};
}

ExpectedCall Corona(CallPart part, CRGBA colour, std::uint8_t intensity, float size,
                    const CVector& position, int coronaType) {
    ExpectedCall call{CallKind::kCorona, part, colour, intensity, size};
    call.position = position;
    call.coronaType = static_cast<std::uint8_t>(coronaType);
    return call;
}

ExpectedCall Shadow(CallPart part, CRGBA colour, const CVector& position) {
    ExpectedCall call{CallKind::kShadow, part, colour};
    call.position = position;
    return call;
}

// The light's radius is float(V mod 15) x 0.1 + 3.0 for the draw V: one of fifteen values.
bool IsDrawnLightRadius(float radius) {
    for (int remainder = 0; remainder < 15; ++remainder) {
        if (static_cast<float>(remainder) * 0.1f + 3.0f == radius) {
            return true;
        }
    }
    return false;
}

// Two NaNs count as the same, since plain equality would report a NaN as differing from itself.
bool Same(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool Same(const CVector& a, const CVector& b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}

std::string VectorText(const CVector& v) {
    return Format("(%g, %g, %g)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
}

std::string SwitchedOff(const char* key) {
    return std::string("skipped: switched off by ") + key + " = 0";
}

// Returns a value from -1 to 1. The low bits of the object's address shift the phase, so that
// pickups can pulse out of step with one another. A sum of 2560 is masked to step 512, which is
// 1.57 radians and puts the sine almost at 1.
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
    // Written as a negation so that a NaN distance is skipped too. Range is tested before the
    // switch, so a distant pickup is told as out of range even when its glow is switched off.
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
    // Brings the sine to 0..1, fades it with distance and cuts it to a byte. At 7 m a pulse of 1
    // gives 0.5 x 255 = 127.5, hence 127; a pulse of -1 gives black. Keep the grouping and the
    // double arithmetic, since a tiny shift before the cut can change the byte by one.
    const auto grey = static_cast<std::uint8_t>(static_cast<int>(
        (((pulse * 0.5 + 0.5) * static_cast<double>(fade)) * 0.0714285746216774) * 255.0));
    const ExpectedCall corona = Corona(CallPart::kPulse, {grey, grey, grey, 0},
                                       in.settings.coronaIntensity, in.settings.coronaScale * 0.6f,
                                       in.pickup->position, in.settings.collectibleCoronaType);
    prediction.calls = {corona, Shadow(CallPart::kPulse, corona.colour, in.pickup->position)};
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
    // The pulse factor runs from 0.1 to 0.5, so its low point is not black in itself, unlike the
    // collectible's. At 10 m the green moves between 3 (64 x 0.05 = 3.2) and 16 (64 x 0.25).
    const auto green = static_cast<std::uint8_t>(
        static_cast<int>(64.0 * (((pulse * 0.20000000298023224 + 0.3) * static_cast<double>(fade)) *
                                 0.05000000074505806)));
    const ExpectedCall corona =
        Corona(CallPart::kPulse, {0, green, 0, 0}, in.settings.coronaIntensity,
               in.settings.coronaScale * 0.25f, in.pickup->position, in.settings.moneyCoronaType);
    prediction.calls = {corona, Shadow(CallPart::kPulse, corona.colour, in.pickup->position)};
    prediction.words = Format("money pulse at %.2f m: ", static_cast<double>(distance)) +
                       CoronaWords("pulse", corona) + ", shadow " + ColourText(corona.colour);
    return prediction;
}

// Lit, and the words that say why: the step, or the step and the draw.
bool Lit(std::uint64_t step, bool flickerLit, std::string& why) {
    if (step == kFlickerStep) {
        why = Format("flicker step %llu, %s by the random draw",
                     static_cast<unsigned long long>(step), flickerLit ? "lit" : "dark");
        return flickerLit;
    }
    why = Format("step %llu", static_cast<unsigned long long>(step));
    // Steps 0 to 2 are dark and 4 to 7 lit; only step 3 depends on the draw.
    return step > kFlickerStep;
}

std::string LightWords(const GlowInputs& in, CRGBA colour, GlowPrediction& prediction) {
    if (!in.settings.emitLight) {
        return "no light (EmitLight = 0)";
    }
    // The look-up is due whenever EmitLight is on, even if no light follows, so it goes in before
    // the two player checks.
    prediction.calls.push_back({CallKind::kPlayerLookup, CallPart::kLight});
    if (!in.playerPresent) {
        return "no light (no player)";
    }
    if (in.lightBlocked) {
        return "no light (the player's light block is set)";
    }
    ExpectedCall light{CallKind::kLight, CallPart::kLight};
    light.position = in.pickup->position;
    // The light takes the full colour, not the dimmed one of the coronas. 0.0039 is slightly under
    // 1/255, so a channel of 255 comes to 0.9945. The radius stays 0, as FirstDifference accepts
    // any radius a draw can give.
    light.lightColour = {static_cast<float>(colour.r) * 0.0039f,
                         static_cast<float>(colour.g) * 0.0039f,
                         static_cast<float>(colour.b) * 0.0039f};
    prediction.calls.push_back(light);
    return "a light";
}

// The faint row's point i in the object's frame: along the box's longest axis (ties to x,
// then y), i thirds of that extent from the origin.
CVector FaintLocalPoint(const CVector& min, const CVector& max, int i) {
    const float dx = max.x - min.x;
    const float dy = max.y - min.y;
    const float dz = max.z - min.z;
    // Both comparisons let a tie go to the earlier axis. Extents of 2, 2 and 1 first choose y with
    // 2, and then x takes over because 2 >= 2.
    int axis = dy >= dz ? 1 : 2;
    float extent = dy >= dz ? dy : dz;
    if (dx >= extent) {
        axis = 0;
        extent = dx;
    }
    // An extent of 3 puts the points at 0, 1, 2 and 3. The box's minimum is not added, so the row
    // starts at the object's origin wherever the box lies.
    const auto offset = static_cast<float>(static_cast<double>(i) * 0.3333333333333333 *
                                           static_cast<double>(extent));
    return {axis == 0 ? offset : 0.0f, axis == 1 ? offset : 0.0f, axis == 2 ? offset : 0.0f};
}

// The glow's own product with the matrix: the row at 0x20 takes local y, the one at 0x10 z.
CVector OnMatrix(const CVector& translation, const SceneMatrix& m, const CVector& local) {
    return {translation.x + m.row0.x * local.x + m.row2.x * local.y + m.row1.x * local.z,
            translation.y + m.row0.y * local.x + m.row2.y * local.y + m.row1.y * local.z,
            translation.z + m.row0.z * local.x + m.row2.z * local.y + m.row1.z * local.z};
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
        // Relies on the four faint parts having consecutive values from kFaint0 in CallPart.
        const auto part = static_cast<CallPart>(static_cast<int>(CallPart::kFaint0) + i);
        const CVector local = FaintLocalPoint(in.boxMin, in.boxMax, i);
        ExpectedCall corona = Corona(part, faint, in.settings.coronaIntensity,
                                     in.settings.coronaScale, {}, kFaintCoronaType);
        // With a matrix the point is worked out here and one corona is due. Without one, a
        // transform call comes directly before each corona, making eight calls in all; Difference
        // remembers only the latest transform, so each pair must stay together.
        if (in.pickup->hasMatrix) {
            corona.position = OnMatrix(in.pickup->position, in.pickup->matrix, local);
        } else {
            ExpectedCall transform{CallKind::kTransform, part};
            transform.position = local;
            prediction.calls.push_back(transform);
            corona.atTransformedPoint = true;
        }
        prediction.calls.push_back(corona);
    }
    return Format("4 faint coronas %s at intensity %u, size %g", ColourText(faint).c_str(),
                  in.settings.coronaIntensity, static_cast<double>(in.settings.coronaScale));
}

// Builds the calls in the order they are due, because Difference compares the lists place by
// place: outer corona, then if lit its shadow, the player look-up and the light; inner corona,
// then if lit its shadow; last the faint row. Unlike the pulsing kinds, it has no distance limit.
GlowPrediction Coloured(const GlowInputs& in, bool flickerLit) {
    GlowPrediction prediction;
    if (in.pickup->glowByte == 0) {
        prediction.words = "skipped: glow byte zero";
        return prediction;
    }
    const CRGBA colour = in.colour.colour;
    const std::string category = in.colour.category + " " + ColourText(colour);
    if (in.centred) {
        const ExpectedCall corona = Corona(
            CallPart::kCentred, Scaled(colour, 0.495f), in.settings.centredIntensity,
            in.settings.coronaScale * 1.2f, in.pickup->position, in.settings.centredCoronaType);
        prediction.calls = {corona};
        prediction.words = "centred glow in " + category + ": " + CoronaWords("centred", corona);
        return prediction;
    }
    // Adding the address can give objects different places in the blink cycle; that sum is 64 bits
    // wide, so it does not wrap at 32. Otherwise all share the clock: at 2000 ms the phase is 2000
    // >> 9 = 3, so the outer corona flickers and the inner, one step behind, is at 2 and dark.
    const std::uint64_t phase =
        in.settings.randomPickupsGlowing
            ? (static_cast<std::uint64_t>(in.clock) + in.object) >> kBlinkStepShift
            : static_cast<std::uint64_t>(in.clock >> kBlinkStepShift);
    const std::uint64_t outerStep = phase & kBlinkStepMask;
    // In phase 0 the subtraction wraps to the largest value, and the mask turns that into step 7,
    // the step that precedes 0 in the cycle.
    const std::uint64_t innerStep = (phase - 1) & kBlinkStepMask;
    // The two steps are always one apart in the cycle, so at most one of them is 3 and a single
    // draw settles the frame. The mark tells AddFrame that a second prediction is worth trying.
    if (outerStep == kFlickerStep) {
        prediction.flicker = Flicker::kOuter;
    } else if (innerStep == kFlickerStep) {
        prediction.flicker = Flicker::kInner;
    }
    std::string outerWhy;
    std::string innerWhy;
    const bool outerLit = Lit(outerStep, flickerLit, outerWhy);
    const bool innerLit = Lit(innerStep, flickerLit, innerWhy);
    const CRGBA lit = Scaled(colour, 0.45f);
    const CRGBA shadow = Scaled(colour, 0.2f);
    const GlowSettings& s = in.settings;

    std::string words = "coloured glow in " + category + ": ";
    const ExpectedCall outer =
        Corona(CallPart::kOuter, outerLit ? lit : CRGBA{}, s.outerIntensity, s.coronaScale * 0.76f,
               in.pickup->position, s.otherCoronaType);
    prediction.calls.push_back(outer);
    words += CoronaWords(outerLit ? "outer lit" : "outer dark", outer) + " (" + outerWhy + ")";
    if (outerLit) {
        prediction.calls.push_back(Shadow(CallPart::kOuter, shadow, in.pickup->position));
        // LightWords adds calls too, so it has to run after the outer shadow and before the inner
        // corona are added.
        words += ", shadow " + ColourText(shadow) + ", " + LightWords(in, colour, prediction);
    }
    // A dark inner corona goes by the outer intensity; the inner setting counts only while it is
    // lit.
    const ExpectedCall inner = Corona(CallPart::kInner, innerLit ? lit : CRGBA{},
                                      innerLit ? s.innerIntensity : s.outerIntensity,
                                      s.coronaScale * 0.6f, in.pickup->position, s.otherCoronaType);
    prediction.calls.push_back(inner);
    words +=
        "; " + CoronaWords(innerLit ? "inner lit" : "inner dark", inner) + " (" + innerWhy + ")";
    if (innerLit) {
        prediction.calls.push_back(Shadow(CallPart::kInner, shadow, in.pickup->position));
        words += ", shadow " + ColourText(shadow);
    }
    prediction.words = words + "; " + FaintWords(in, colour, prediction);
    return prediction;
}

}  // namespace

std::string FirstDifference(const ExpectedCall& due, const ExpectedCall& made,
                            const CVector& transformed) {
    // With a different kind or part the values are not comparable, so the whole call made is
    // named. The words are written to follow "has" in Difference's sentence.
    if (due.kind != made.kind || due.part != made.part) {
        return "a " + DescribeExpected(made);
    }
    const CVector& place = due.atTransformedPoint ? transformed : due.position;
    switch (due.kind) {
        case CallKind::kCorona:
        case CallKind::kShadow:
            if (due.colour.r != made.colour.r || due.colour.g != made.colour.g ||
                due.colour.b != made.colour.b) {
                return "colour " + ColourText(made.colour) + " where " + ColourText(due.colour) +
                       " was due";
            }
            if (!Same(place, made.position)) {
                return "position " + VectorText(made.position) + " where " + VectorText(place) +
                       " was due";
            }
            // Shadows end here: Observed fills in no intensity, size or type for them.
            if (due.kind == CallKind::kShadow) {
                return "";
            }
            if (due.intensity != made.intensity) {
                return Format("intensity %u where %u was due", made.intensity, due.intensity);
            }
            if (!Same(due.size, made.size)) {
                return Format("size %g where %g was due", static_cast<double>(made.size),
                              static_cast<double>(due.size));
            }
            if (due.coronaType != made.coronaType) {
                return Format("corona type %u where %u was due", made.coronaType, due.coronaType);
            }
            return "";
        case CallKind::kLight:
            if (!Same(due.position, made.position)) {
                return "position " + VectorText(made.position) + " where " +
                       VectorText(due.position) + " was due";
            }
            if (!Same(due.lightColour, made.lightColour)) {
                return "light colour " + VectorText(made.lightColour) + " where " +
                       VectorText(due.lightColour) + " was due";
            }
            if (!IsDrawnLightRadius(made.lightRadius)) {
                return Format("light radius %g, which no draw gives (3 to 4.4 in steps of 0.1)",
                              static_cast<double>(made.lightRadius));
            }
            return "";
        case CallKind::kTransform:
            if (!Same(due.position, made.position)) {
                return "local point " + VectorText(made.position) + " where " +
                       VectorText(due.position) + " was due";
            }
            return "";
        default:
            return "";
    }
}

// The first test that fails decides the words, so the order is part of the result. Every skip
// returns an empty list of calls, which makes a call the game did receive for that slot a
// disagreement.
GlowPrediction PredictGlow(const GlowInputs& in, bool flickerLit) {
    GlowPrediction prediction;
    if (in.scene->cutscene && in.settings.disableInCutscene) {
        prediction.words = "skipped: a cutscene runs (DisableInCutscene = 1)";
        return prediction;
    }
    const ScenePickup* pickup = in.pickup;
    // Flags of 0 stand in for a missing pickup; they fail the in-use test, so the pointer is not
    // null past that point.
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
    // Reached only by a value outside the cases; leaving out a default lets compilers warn of an
    // unhandled kind.
    return "?";
}

}  // namespace sim
