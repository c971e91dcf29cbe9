#include "picture_layout.h"

namespace sim {

float SceneView::PixelsPerMetre() const {
    return static_cast<float>(sizePixels) / PictureLayout::kViewWidthMetres;
}

PixelPoint SceneView::ToPixel(float x, float y) const {
    const float half = static_cast<float>(sizePixels) * 0.5f;
    return PixelPoint{half + (x - centre.x) * PixelsPerMetre(),
                      half - (y - centre.y) * PixelsPerMetre()};
}

int PictureLayout::Width() const {
    return panelCount * panelSize + (panelCount + 1) * kGap;
}

int PictureLayout::Height() const {
    return kGap + kLabelBand + panelSize + kLegendBand;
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
