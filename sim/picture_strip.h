// The preview picture: panels side by side, each labelled with its clock time, and below
// them the caption and the legend of colours.
#pragma once

#include "canvas.h"
#include "picture_layout.h"
#include "picture_legend.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class PictureStrip {
public:
    // The layout's legendEntries is the legend's size.
    PictureStrip(const PictureLayout& layout, const std::vector<LegendEntry>& legend);

    void PlacePanel(int panel, const Canvas& picture, std::uint32_t clockMs);
    // Null when written; otherwise why not.
    std::optional<std::string> WritePng(const std::string& path) const;

    const PictureLayout& Layout() const { return layout_; }

private:
    PictureLayout layout_;
    Canvas canvas_;
};

}  // namespace sim
