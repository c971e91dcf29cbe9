// --explain: for each chosen slot and frame, what the glow pass did with it and why, in
// words, checked against the calls the game actually received. Frames with the same
// words are told once, as a range.
#pragma once

#include "call_parts.h"
#include "glow_prediction.h"
#include "plugin_glow_state.h"
#include "scene.h"
#include "world_setup.h"

#include "karvo_calls.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sim {

// The slots that "SLOT" and "model:ID" terms name, in the order given, each once; or the
// error of the first term that names none.
std::pair<std::vector<int>, std::string> ExplainedSlots(const std::vector<std::string>& terms,
                                                        const Scene& scene);

class GlowExplainer {
public:
    GlowExplainer(const Scene& scene, const PlacedWorld& placed, const PluginGlowState& state,
                  std::vector<int> slots);

    // `pickups` and `parts` say, for each call, which of the scene's pickups it serves and
    // which part of that pickup's glow it is.
    void AddFrame(std::uint64_t frame, std::uint32_t clock,
                  const std::vector<karvo::HostCall>& calls, const std::vector<int>& pickups,
                  const std::vector<CallPart>& parts);
    // The explanation; disagreements are called another plug-in's doing when others run.
    void Print(std::ostream& out, bool otherPlugins) const;

    std::size_t Disagreements() const { return disagreements_; }
    // The first disagreement, naming the slot, the model and the frame.
    const std::string& FirstDisagreement() const { return first_; }

private:
    struct Span {
        std::uint64_t firstFrame;
        std::uint64_t lastFrame;
        std::uint32_t firstClock;
        std::uint32_t lastClock;
        std::string words;
        bool disagrees;
    };
    struct Explained {
        int slot;
        int index;  // into the scene's pickups; -1: nothing in the slot
        std::vector<Span> spans;
    };

    void Add(Explained& explained, std::uint64_t frame, std::uint32_t clock, std::string words,
             bool disagrees);
    std::string Heading(const Explained& explained) const;

    const Scene& scene_;
    const PlacedWorld& placed_;
    const PluginGlowState& state_;
    std::vector<Explained> explained_;
    std::size_t disagreements_ = 0;
    std::string first_;
};

}  // namespace sim
