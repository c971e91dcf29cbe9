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

// A rectangle of pixels, right and bottom excluded.
struct PixelBox {
    int left;
    int top;
    int right;
    int bottom;
};

// Below the panels: the caption, wrapped to the picture's width, then the legend, a
// swatch and a name for each colour the picture shows, in columns.
struct PictureLayout {
    static constexpr int kGap = 6;
    static constexpr int kLabelBand = 26;
    static constexpr int kCaptionInset = 2;
    static constexpr int kCaptionLine = 12;
    static constexpr int kCaptionEnd = 4;
    static constexpr int kLegendRow = 16;
    static constexpr int kLegendColumn = 120;
    static constexpr int kSwatch = 10;
    static constexpr int kSwatchToName = 4;
    static constexpr float kViewWidthMetres = 66.0f;  // the built-in world and a margin
    static constexpr const char* kCaption =
        "Seen from above, north up, 66 m across. White ring: the camera. Grey rings: 14 m and "
        "20 m from it, the collectible and money ranges. Glows: coronas; discs: shadows.";

    int panelCount;
    int panelSize;
    int legendEntries = 0;

    int Width() const;
    int Height() const;
    int CaptionTop() const;
    int CaptionLines() const;
    int LegendTop() const;
    int LegendColumns() const;
    int LegendHeight() const;  // 0 without entries
    PixelBox Swatch(int entry) const;
    int NameLeft(int entry) const;
    // The panel's top-left pixel in the picture.
    int PanelLeft(int panel) const;
    int PanelTop() const;
    SceneView View(CVector camera) const;
    // Where a world point lands in the picture, in the given panel.
    PixelPoint InPicture(int panel, CVector camera, float x, float y) const;
};

}  // namespace sim
