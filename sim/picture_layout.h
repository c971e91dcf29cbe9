// Where things go in the preview picture: a strip of square panels, each a top-down view
// of the world centred on the camera, with a label band above and a legend below.
#pragma once

#include "host/host_types.h"

namespace sim {

struct PixelPoint {
    float x;
    float y;
};

// A top-down view: east to the right, north up.
struct SceneView {
    CVector centre;
    int sizePixels;

    float PixelsPerMetre() const;
    PixelPoint ToPixel(float x, float y) const;  // within the panel
};

struct PictureLayout {
    static constexpr int kGap = 6;
    static constexpr int kLabelBand = 26;
    static constexpr int kLegendBand = 24;
    static constexpr float kViewWidthMetres = 66.0f;  // the built-in world and a margin

    int panelCount;
    int panelSize;

    int Width() const;
    int Height() const;
    // The panel's top-left pixel in the picture.
    int PanelLeft(int panel) const;
    int PanelTop() const;
    SceneView View(CVector camera) const;
    // Where a world point lands in the picture, in the given panel.
    PixelPoint InPicture(int panel, CVector camera, float x, float y) const;
};

}  // namespace sim
