// The preview picture: panels in rows, each labelled with its clock time and each pickup
// tagged with its category, and below them the caption and the legend, whose swatches
// show each category as the panels draw it.
#pragma once

#include "canvas.h"
#include "picture_key.h"
#include "picture_layout.h"
#include "scene.h"

#include "karvo_calls.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class PictureStrip {
public:
    // The layout is LayoutFor the same scene and legend.
    PictureStrip(const PictureLayout& layout, PictureKey key, const Scene& scene);

    // The frame's panel; `pickupOfCall` gives each call's pickup (the scene's index).
    void PlacePanel(int panel, const std::vector<karvo::HostCall>& calls,
                    const std::vector<int>& pickupOfCall, std::uint32_t clockMs);
    // Null when written; otherwise why not.
    std::optional<std::string> WritePng(const std::string& path) const;

private:
    struct Sample {
        Colour colour;
        float brightness = -1.0f;  // none yet
    };

    void TagPickups(int panel, const std::vector<bool>& drawn);
    void SampleGlows(const Canvas& panel, const std::vector<bool>& drawn);
    Canvas WithLegend() const;

    PictureLayout layout_;
    PictureKey key_;
    CVector camera_;
    std::vector<CVector> positions_;
    Canvas canvas_;
    std::vector<Sample> brightest_;  // per legend entry
};

}  // namespace sim
