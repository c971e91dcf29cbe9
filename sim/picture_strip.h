// The preview picture: panels side by side, each labelled with its clock time, and a
// legend line below them.
#pragma once

#include "canvas.h"
#include "picture_layout.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sim {

class PictureStrip {
public:
    explicit PictureStrip(const PictureLayout& layout);

    void PlacePanel(int panel, const Canvas& picture, std::uint32_t clockMs);
    // Null when written; otherwise why not.
    std::optional<std::string> WritePng(const std::string& path) const;

    const PictureLayout& Layout() const { return layout_; }

private:
    PictureLayout layout_;
    Canvas canvas_;
};

}  // namespace sim
