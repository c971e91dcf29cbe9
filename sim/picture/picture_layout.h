// Where things go in the preview picture: panels in rows, each a top-down view of the
// world around the camera under a label band, then the caption and the legend.
#pragma once

#include <orvalis/host_records.h>

#include <string>

namespace sim {

struct Scene;

struct PixelPoint {
    float x;
    float y;
};

// One pixel of the picture, by column and row.
struct Pixel {
    int x;
    int y;
};

// A rectangle of pixels, right and bottom excluded.
struct PixelBox {
    int left;
    int top;
    int right;
    int bottom;

    bool Overlaps(const PixelBox& other) const;
    bool Within(const PixelBox& other) const;
};

// How far a panel reaches north and south of the camera, in metres; east and west it
// always reaches half of the view's width.
struct ViewFrame {
    float northMetres;
    float southMetres;
};

// A top-down view: east to the right, north up, the camera in the middle from east to west.
struct SceneView {
    CVector camera;
    ViewFrame frame;
    int widthPixels;

    float PixelsPerMetre() const;
    int HeightPixels() const;
    PixelPoint ToPixel(float x, float y) const;  // within the panel
};

// Below the panels: the caption, wrapped to the picture's width, then the legend, a
// swatch, a tag and a name for each colour the picture shows, in columns.
struct PictureLayout {
    static constexpr int kGap = 6;
    static constexpr int kLabelBand = 26;
    static constexpr int kMaxWidth = 1280;  // a common screen's width, where it must be read
    static constexpr int kCaptionLineGap = 4;
    static constexpr int kCaptionEnd = 8;
    static constexpr int kSwatchOutline = 1;  // in pixels, around the colour
    static constexpr int kSwatchToText = 6;
    static constexpr int kLegendColumnGap = 18;
    static constexpr int kLegendRowGap = 6;
    static constexpr int kTagPadding = 1;          // the dark plate's margin around a tag's letters
    static constexpr float kTagDropMetres = 2.3f;  // below a pickup, clear of a centred glow
    static constexpr float kViewWidthMetres = 66.0f;  // the built-in world and a margin
    static constexpr float kFrameMarginMetres = 3.0f;
    static constexpr float kFramedRangeMetres = 20.0f;  // the money ring is always in view
    static constexpr const char* kCaption =
        "Seen from above, north up, 66 m across. White ring: the camera. Grey rings: 14 m and "
        "20 m from it, the collectible and money ranges. Glows: coronas; discs: shadows. The "
        "tag under a glow names its category, as in the legend.";

    int panelCount;
    int panelSize;  // the panels' width in pixels
    int legendEntries = 0;
    int legendNameWidth = 0;  // the widest tag and name of the legend, in pixels
    ViewFrame frame{kViewWidthMetres / 2.0f, kViewWidthMetres / 2.0f};

    // The frame reaches as far north and south as the scene's pickups within the view's
    // width and the money ring do, with a margin, and never further than a square panel.
    static ViewFrame FrameOf(const Scene& scene);

    static constexpr int kTagScale = 1;
    static constexpr int kTaggedPanelSize = 192;  // smaller panels have no room for tags
    static constexpr int kLargeTextPanelSize = 160;

    // The labels', caption's and legend's text size: large enough to read at the
    // picture's own size, small enough for small panels.
    int TextScale() const;
    bool HasTags() const;

    int Columns() const;
    int Rows() const;
    int PanelHeight() const;
    int Width() const;
    int Height() const;
    int CaptionTop() const;
    int CaptionLineHeight() const;
    int CaptionLines() const;
    int LegendTop() const;
    int SwatchSize() const;  // a capital's height and the outline
    int LegendRowHeight() const;
    int LegendColumnWidth() const;
    int LegendColumns() const;
    int LegendHeight() const;  // 0 without entries
    PixelBox Swatch(int entry) const;
    int NameLeft(int entry) const;
    int NameTop(int entry) const;
    // The panel's top-left pixel in the picture, and its whole box.
    int PanelLeft(int panel) const;
    int PanelTop(int panel) const;
    PixelBox Panel(int panel) const;
    int LabelTop(int panel) const;
    SceneView View(CVector camera) const;
    // Where a world point lands in the picture, in the given panel.
    PixelPoint InPicture(int panel, CVector camera, float x, float y) const;
    // The pixel that shows that point.
    Pixel PixelOf(int panel, CVector camera, float x, float y) const;
    // The plate of a pickup's tag: centred under the pickup.
    PixelBox TagPlate(int panel, CVector camera, float x, float y, const std::string& tag) const;
};

}  // namespace sim
