/*
 * Paints onto a single canvas whose size comes from the layout. The constructor draws the caption
 * and the whole legend, PlacePanel pastes finished panels above them and stamps their clock times,
 * and WritePng saves the canvas as it stands. A panel that was not placed leaves its area in the
 * background colour.
 */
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
constexpr int kNameDrop = 1;  // the name's capitals sit level with the swatch

}  // namespace

PictureStrip::PictureStrip(const PictureLayout& layout, const std::vector<LegendEntry>& legend)
    : layout_(layout), canvas_(layout.Width(), layout.Height(), kBackground) {
    // Same text, width and scale as in CaptionLines, so the lines drawn are as many as the layout
    // made room for.
    const auto lines =
        WrapText(PictureLayout::kCaption, layout_.Width() - 2 * PictureLayout::kGap, kLegendScale);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        StampText(canvas_, layout_.PanelLeft(0),
                  layout_.CaptionTop() + static_cast<int>(i) * PictureLayout::kCaptionLine,
                  lines[i], kLegend, kLegendScale);
    }
    // The canvas height was reserved for legendEntries entries; rows beyond that would lie below
    // its edge.
    for (std::size_t i = 0; i < legend.size(); ++i) {
        const int entry = static_cast<int>(i);
        const PixelBox swatch = layout_.Swatch(entry);
        canvas_.FillRectangle(swatch.left, swatch.top, swatch.right, swatch.bottom,
                              legend[i].colour);
        StampText(canvas_, layout_.NameLeft(entry), swatch.top + kNameDrop, legend[i].name, kLabel,
                  kLegendScale);
    }
}

void PictureStrip::PlacePanel(int panel, const Canvas& picture, std::uint32_t clockMs) {
    const int left = layout_.PanelLeft(panel);
    canvas_.Paste(picture, left, layout_.PanelTop());
    // The label sits in the band above the panel: its text starts at row 6 + 4 = 10, and the panel
    // at row 6 + 26 = 32.
    StampText(canvas_, left + kTextInset, PictureLayout::kGap + kTextInset,
              "clock " + std::to_string(clockMs) + " ms", kLabel,
              layout_.panelSize >= kLargeLabelPanelSize ? kLabelScale : kSmallLabelScale);
}

std::optional<std::string> PictureStrip::WritePng(const std::string& path) const {
    return WritePngFile(path, canvas_.Width(), canvas_.Height(), canvas_.Bytes());
}

}  // namespace sim
