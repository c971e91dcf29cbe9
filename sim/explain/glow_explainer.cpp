/*
 * Turns the slots asked for into a frame-by-frame account of the glow, checked against the calls
 * recorded from the game. ExplainedSlots resolves the terms to slot numbers, and the constructor
 * ties each slot to its pickup in the scene. AddFrame then predicts each slot's calls, compares
 * them in order with those observed and files the words as spans, which Print writes out at the
 * end. Frames have to arrive in ascending order for spans to join. The scene, the placed world and
 * the plug-in state are held by reference and must outlive the explainer.
 */
#include "glow_explainer.h"

#include "plain_text.h"

#include <orvalis/host_records.h>
#include "karvo_world.h"

#include <algorithm>
#include <cstdio>
#include <variant>

namespace sim {
namespace {

constexpr const char* kModelPrefix = "model:";
// After this many, further disagreements are counted but not told one by one.
constexpr std::size_t kToldDisagreements = 20;

// Copies out of a recorded call just the values that FirstDifference can compare. A call of
// another type keeps the defaults and is told apart by kind and part alone.
ExpectedCall Observed(const karvo::HostCall& call, CallPart part) {
    ExpectedCall observed{KindOf(call), part};
    if (const auto* corona = std::get_if<karvo::RegisterCoronaCall>(&call.details)) {
        observed.colour = {corona->red, corona->green, corona->blue, 0};
        observed.intensity = corona->intensity;
        observed.size = corona->size;
        observed.position = corona->position;
        observed.coronaType = corona->coronaType;
    } else if (const auto* shadow = std::get_if<karvo::StoreStaticShadowCall>(&call.details)) {
        observed.colour = {shadow->red, shadow->green, shadow->blue, 0};
        observed.position = shadow->position;
    } else if (const auto* light = std::get_if<karvo::AddLightCall>(&call.details)) {
        observed.position = light->position;
        observed.lightRadius = light->radius;
        observed.lightColour = {light->red, light->green, light->blue};
    } else if (const auto* transform = std::get_if<karvo::TransformPointCall>(&call.details)) {
        observed.position = transform->in;
        observed.transformed = transform->out;
    }
    return observed;
}

// Where two call lists part: the first call that differs, and in words that call and its
// first value that differs; empty words when they agree.
struct Parting {
    // Counted from 0, while the words count from 1. It is also 0 when the lists agree, so test the
    // words before relying on it.
    std::size_t call = 0;
    std::string words;
};

Parting Difference(const std::vector<ExpectedCall>& expected,
                   const std::vector<ExpectedCall>& observed) {
    // The loop runs one step past the shorter list, so that a missing or surplus call is told as
    // well. With 3 calls due and 2 made, i reaches 2, where only the observed list has ended: call
    // 3 is "no further call" where the third was due.
    const std::size_t common = std::min(expected.size(), observed.size());
    CVector transformed{};
    for (std::size_t i = 0; i <= common; ++i) {
        const bool expectedEnds = i == expected.size();
        const bool observedEnds = i == observed.size();
        if (expectedEnds && observedEnds) {
            return {};
        }
        if (!expectedEnds && !observedEnds) {
            const std::string value = FirstDifference(expected[i], observed[i], transformed);
            // The prediction cannot know where the game's transform put a point, so the result is
            // taken from the observed call and carried to the faint corona that follows. This has
            // to come before the continue below, or a matching transform would leave a stale point
            // behind.
            if (observed[i].kind == CallKind::kTransform) {
                transformed = observed[i].transformed;
            }
            if (value.empty()) {
                continue;
            }
            return {i, Format("call %zu of the slot, the %s, has %s (%zu calls made, %zu due)",
                              i + 1, DescribeExpected(expected[i]).c_str(), value.c_str(),
                              observed.size(), expected.size())};
        }
        const std::string due = expectedEnds ? "no further call" : DescribeExpected(expected[i]);
        const std::string made = observedEnds ? "no further call" : DescribeExpected(observed[i]);
        return {i, Format("call %zu of the slot is %s where %s was due (%zu calls made, %zu due)",
                          i + 1, made.c_str(), due.c_str(), observed.size(), expected.size())};
    }
    return {};
}

}  // namespace

std::pair<std::vector<int>, std::string> ExplainedSlots(const std::vector<std::string>& terms,
                                                        const Scene& scene) {
    std::vector<int> slots;
    // Keeps the first mention of a slot, so one given by number and again through its model stays
    // at its earlier place.
    auto add = [&](int slot) {
        if (std::find(slots.begin(), slots.end(), slot) == slots.end()) {
            slots.push_back(slot);
        }
    };
    for (const std::string& term : terms) {
        if (term.rfind(kModelPrefix, 0) == 0) {
            const auto model =
                WholeNumberUpTo(term.substr(std::string(kModelPrefix).size()), 65535);
            if (!model) {
                return {{}, "--explain " + term + ": a model id is a whole number from 0 to 65535"};
            }
            bool found = false;
            for (const ScenePickup& pickup : scene.pickups) {
                // A model term takes only pickups that have an object, whereas a slot number is
                // accepted for an empty slot too and is then explained as such.
                if (pickup.hasObject && pickup.model == *model) {
                    add(pickup.slot);
                    found = true;
                }
            }
            if (!found) {
                return {{},
                        "--explain " + term + ": no pickup of model " + std::to_string(*model) +
                            " in the world"};
            }
            continue;
        }
        const auto slot = WholeNumberUpTo(term, orvalis::host_offsets::kPickupCount - 1);
        if (!slot) {
            return {{},
                    "--explain " + term + ": give a slot from 0 to " +
                        std::to_string(orvalis::host_offsets::kPickupCount - 1) + " or model:ID"};
        }
        add(*slot);
    }
    return {slots, ""};
}

GlowExplainer::GlowExplainer(const Scene& scene, const PlacedWorld& placed,
                             const PluginGlowState& state, std::vector<int> slots)
    : scene_(scene), placed_(placed), state_(state) {
    // The index stays -1 for a slot that no pickup of the scene fills; AddFrame, Heading and Print
    // test for that before they index the pickups.
    for (int slot : slots) {
        int index = -1;
        for (std::size_t i = 0; i < scene.pickups.size(); ++i) {
            if (scene.pickups[i].slot == slot) {
                index = static_cast<int>(i);
            }
        }
        explained_.push_back({slot, index, {}});
    }
}

// The three lists run in parallel: calls[i] serves pickups[i] as parts[i], so the last two must be
// at least as long as the first. Player and model data are looked up during the call, so it must
// be made while they still stand as they did for this frame.
void GlowExplainer::AddFrame(std::uint64_t frame, std::uint32_t clock,
                             const std::vector<karvo::HostCall>& calls,
                             const std::vector<int>& pickups, const std::vector<CallPart>& parts) {
    const GlowSettings settings = state_.Settings();
    const karvo::Ped* player = karvo::PlayerPed();
    for (Explained& explained : explained_) {
        const ScenePickup* pickup =
            explained.index < 0 ? nullptr
                                : &scene_.pickups[static_cast<std::size_t>(explained.index)];
        // The values are matched to the fields of GlowInputs by position. Adjacent flags could
        // swap places without a compile error, so a change to the order there must be repeated
        // here.
        GlowInputs inputs{&scene_,
                          pickup,
                          0,
                          false,
                          false,
                          {},
                          {},
                          settings,
                          {},
                          false,
                          clock,
                          player != nullptr,
                          player != nullptr && player->lightBlock != 0};
        std::vector<ExpectedCall> observed;
        // For an empty slot the defaults stand and no call is gathered. PredictGlow then skips the
        // slot with no calls due, so the two sides agree.
        if (pickup != nullptr) {
            const karvo::Object* object =
                placed_.objects[static_cast<std::size_t>(explained.index)];
            // The address itself matters: it shifts the phase of the pulse and, with
            // randomPickupsGlowing set, of the blink.
            inputs.object = reinterpret_cast<std::uintptr_t>(object);
            const karvo::ModelInfo* info = karvo::Model(pickup->model);
            inputs.hasModelInfo = info != nullptr;
            inputs.hasBox = info != nullptr && info->boundingBox != nullptr;
            if (inputs.hasBox) {
                inputs.boxMin = info->boundingBox->min;
                inputs.boxMax = info->boundingBox->max;
            }
            inputs.colour = state_.ColourOf(pickup->model);
            inputs.centred = state_.IsCentred(pickup->model);
            for (std::size_t i = 0; i < calls.size(); ++i) {
                if (pickups[i] == explained.index) {
                    observed.push_back(Observed(calls[i], parts[i]));
                }
            }
        }
        GlowPrediction prediction = PredictGlow(inputs, false);
        Parting parting = Difference(prediction.calls, observed);
        // A flicker's draw is not known: take the outcome the calls follow the furthest.
        if (!parting.words.empty() && prediction.flicker != Flicker::kNone) {
            GlowPrediction lit = PredictGlow(inputs, true);
            Parting litParting = Difference(lit.calls, observed);
            // An empty Parting has call 0, so agreement is tested first. On a tie the dark outcome
            // stays. If the outer corona was drawn lit in a visible colour, the dark prediction
            // parts at call 0, while the lit one can get further.
            if (litParting.words.empty() || litParting.call > parting.call) {
                prediction = std::move(lit);
                parting = std::move(litParting);
            }
        }
        const std::string& difference = parting.words;
        if (difference.empty()) {
            Add(explained, frame, clock, std::move(prediction.words), false);
            continue;
        }
        const std::string what = Heading(explained) + ", frame " + std::to_string(frame) + " at " +
                                 std::to_string(clock) + " ms: " + difference;
        if (disagreements_++ == 0) {
            first_ = what;
        }
        Add(explained, frame, clock, prediction.words + "; DISAGREES: " + difference, true);
    }
}

void GlowExplainer::Add(Explained& explained, std::uint64_t frame, std::uint32_t clock,
                        std::string words, bool disagrees) {
    // A span grows only while the words stay the same, frame follows frame and nothing disagrees.
    // Frames 10, 11 and 12 with equal words give one span 10-12; equal words at 14 start another.
    // Each disagreement gets a span of its own, which lets Print count such spans one by one.
    if (!explained.spans.empty() && !disagrees && !explained.spans.back().disagrees &&
        explained.spans.back().words == words && explained.spans.back().lastFrame + 1 == frame) {
        explained.spans.back().lastFrame = frame;
        explained.spans.back().lastClock = clock;
        return;
    }
    explained.spans.push_back({frame, frame, clock, clock, std::move(words), disagrees});
}

std::string GlowExplainer::Heading(const Explained& explained) const {
    if (explained.index < 0) {
        return "slot " + std::to_string(explained.slot) + " (nothing in the world)";
    }
    const ScenePickup& pickup = scene_.pickups[static_cast<std::size_t>(explained.index)];
    if (!pickup.hasObject) {
        return "slot " + std::to_string(explained.slot) + " (no object)";
    }
    return "slot " + std::to_string(explained.slot) + " (model " + std::to_string(pickup.model) +
           ")";
}

void GlowExplainer::Print(std::ostream& out, bool otherPlugins) const {
    std::size_t told = 0;
    for (const Explained& explained : explained_) {
        out << "explain:   " << Heading(explained);
        if (explained.index >= 0 &&
            scene_.pickups[static_cast<std::size_t>(explained.index)].hasObject) {
            const ScenePickup& pickup = scene_.pickups[static_cast<std::size_t>(explained.index)];
            out << Format(" at (%g, %g, %g), %.2f m from the camera, %s",
                          static_cast<double>(pickup.position.x),
                          static_cast<double>(pickup.position.y),
                          static_cast<double>(pickup.position.z),
                          static_cast<double>(DistanceFromCamera(scene_, pickup)),
                          pickup.hasMatrix ? "on a matrix" : "on a simple transform");
        }
        out << "\n";
        for (const Span& span : explained.spans) {
            // The count runs across all slots and rises only for spans that disagree, so those
            // that agree are still printed past the limit. With 25 disagreements, 20 are told and
            // the closing line speaks of 5 more.
            if (span.disagrees && ++told > kToldDisagreements) {
                continue;
            }
            const std::string frames =
                span.firstFrame == span.lastFrame
                    ? Format("frame %llu (%u ms)", static_cast<unsigned long long>(span.firstFrame),
                             span.firstClock)
                    : Format("frames %llu-%llu (%u-%u ms)",
                             static_cast<unsigned long long>(span.firstFrame),
                             static_cast<unsigned long long>(span.lastFrame), span.firstClock,
                             span.lastClock);
            out << "  " << frames << ": " << span.words
                << (span.disagrees && otherPlugins ? " (another plug-in's doing)" : "") << "\n";
        }
    }
    if (told > kToldDisagreements) {
        out << "  ... and " << told - kToldDisagreements << " more frames that disagree\n";
    }
    if (disagreements_ > 0 && otherPlugins) {
        out << "note:      in " << disagreements_
            << " frames the calls differ from what Orvalis's glow makes of the world and the "
               "settings: another plug-in's doing (a hook of DoPickupGlowing, say)\n";
    }
}

}  // namespace sim
