#include "picture_strip.h"

#include "png_file.h"
#include "text_stamp.h"

namespace sim {
namespace {

constexpr Colour kBackground{8.0f, 9.0f, 11.0f};
constexpr Colour kLabel{220.0f, 220.0f, 220.0f};
constexpr Colour kLegend{150.0f, 154.0f, 160.0f};
constexpr int kLabelScale = 2;
constexpr int kSmallLabelScale = 1;  // for panels too narrow for the large label
constexpr int kLargeLabelPanelSize = 160;
constexpr int kLegendScale = 1;
constexpr int kTextInset = 4;
constexpr const char* kLegendText =
    "Seen from above, north up, 66 m across. White ring: the camera. Grey rings: 14 m and "
    "20 m from it, the collectible and money ranges. Glows: coronas; discs: shadows.";

}  // namespace

PictureStrip::PictureStrip(const PictureLayout& layout)
    : layout_(layout), canvas_(layout.Width(), layout.Height(), kBackground) {
    const int legendTop = layout_.PanelTop() + layout_.panelSize + PictureLayout::kGap + 2;
    StampText(canvas_, layout_.PanelLeft(0), legendTop, kLegendText, kLegend, kLegendScale);
}

void PictureStrip::PlacePanel(int panel, const Canvas& picture, std::uint32_t clockMs) {
    const int left = layout_.PanelLeft(panel);
    canvas_.Paste(picture, left, layout_.PanelTop());
    StampText(canvas_, left + kTextInset, PictureLayout::kGap + kTextInset,
              "clock " + std::to_string(clockMs) + " ms", kLabel,
              layout_.panelSize >= kLargeLabelPanelSize ? kLabelScale : kSmallLabelScale);
}

std::optional<std::string> PictureStrip::WritePng(const std::string& path) const {
    return WritePngFile(path, canvas_.Width(), canvas_.Height(), canvas_.Bytes());
}

}  // namespace sim
