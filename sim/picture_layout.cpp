/*
 * Derives positions from the panel count, the panel size and the number of legend entries, and
 * stores none of them. Downwards, each part builds on the one above: PanelTop, CaptionTop,
 * LegendTop, Height. The width matters there too, since it decides how many lines the caption
 * takes and how many columns the legend has.
 */
#include "picture_layout.h"

#include "text_stamp.h"

#include <algorithm>

namespace sim {

float SceneView::PixelsPerMetre() const {
    return static_cast<float>(sizePixels) / PictureLayout::kViewWidthMetres;
}

PixelPoint SceneView::ToPixel(float x, float y) const {
    const float half = static_cast<float>(sizePixels) * 0.5f;
    // North is up but rows count downwards, hence the minus. At 330 pixels a metre is 5 pixels, so
    // a point 10 m north of the centre lands at 165 - 50 = 115.
    return PixelPoint{half + (x - centre.x) * PixelsPerMetre(),
                      half - (y - centre.y) * PixelsPerMetre()};
}

int PictureLayout::Width() const {
    // Three panels of 200 pixels give 600 + 4 * 6 = 624.
    return panelCount * panelSize + (panelCount + 1) * kGap;
}

int PictureLayout::Height() const {
    return LegendTop() + LegendHeight();
}

int PictureLayout::CaptionTop() const {
    return PanelTop() + panelSize + kGap + kCaptionInset;
}

int PictureLayout::CaptionLines() const {
    // Width and scale must be those the caption is drawn with, or the legend would start at the
    // wrong height.
    return static_cast<int>(WrapText(kCaption, Width() - 2 * kGap, 1).size());
}

int PictureLayout::LegendTop() const {
    return CaptionTop() + CaptionLines() * kCaptionLine + kCaptionEnd;
}

int PictureLayout::LegendColumns() const {
    // At least one column, as the methods below divide by this. A width of 624 gives 612 / 120 =
    // 5.
    return std::max(1, (Width() - 2 * kGap) / kLegendColumn);
}

int PictureLayout::LegendHeight() const {
    if (legendEntries <= 0) {
        return 0;
    }
    // Rounds up: 7 entries in 5 columns take 2 rows, so 2 * 16 + 6 = 38 pixels.
    const int rows = (legendEntries + LegendColumns() - 1) / LegendColumns();
    return rows * kLegendRow + kGap;
}

PixelBox PictureLayout::Swatch(int entry) const {
    const int left = kGap + (entry % LegendColumns()) * kLegendColumn;
    const int top = LegendTop() + (entry / LegendColumns()) * kLegendRow;
    return {left, top, left + kSwatch, top + kSwatch};
}

int PictureLayout::NameLeft(int entry) const {
    return Swatch(entry).right + kSwatchToName;
}

int PictureLayout::PanelLeft(int panel) const {
    return kGap + panel * (panelSize + kGap);
}

int PictureLayout::PanelTop() const {
    return kGap + kLabelBand;
}

SceneView PictureLayout::View(CVector camera) const {
    return SceneView{camera, panelSize};
}

PixelPoint PictureLayout::InPicture(int panel, CVector camera, float x, float y) const {
    const PixelPoint inPanel = View(camera).ToPixel(x, y);
    return PixelPoint{static_cast<float>(PanelLeft(panel)) + inPanel.x,
                      static_cast<float>(PanelTop()) + inPanel.y};
}

}  // namespace sim
