/*
 * Works out where everything in the picture goes, without drawing. Positions are not stored: each
 * is derived on request from the panel count and size, the legend's entry count and name width,
 * and the frame, so those fields must be set before anything is asked. Vertically each part builds
 * on the one above: panel rows with their label bands, then the caption, then the legend.
 * SceneView maps world metres to pixels within a panel, and InPicture shifts that to the panel's
 * place in the whole picture.
 */
#include "picture_layout.h"

#include "scene.h"
#include "text_stamp.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

// Rounds up, for values from zero and a positive divisor: 7 by 3 gives 3.
int CeilDivide(int value, int by) {
    return (value + by - 1) / by;
}

}  // namespace

// Right and bottom edges are exclusive, so boxes that merely touch do not overlap.
bool PixelBox::Overlaps(const PixelBox& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

bool PixelBox::Within(const PixelBox& other) const {
    return left >= other.left && top >= other.top && right <= other.right && bottom <= other.bottom;
}

float SceneView::PixelsPerMetre() const {
    return static_cast<float>(widthPixels) / PictureLayout::kViewWidthMetres;
}

// One scale serves both axes, so the height follows from the metres framed north and south.
int SceneView::HeightPixels() const {
    return static_cast<int>(
        std::lround((frame.northMetres + frame.southMetres) * PixelsPerMetre()));
}

// The camera sits midway across and northMetres below the top edge. The y difference is subtracted
// because world y grows northwards and pixel y downwards.
PixelPoint SceneView::ToPixel(float x, float y) const {
    const float half = static_cast<float>(widthPixels) * 0.5f;
    return PixelPoint{half + (x - camera.x) * PixelsPerMetre(),
                      (frame.northMetres - (y - camera.y)) * PixelsPerMetre()};
}

// Starts from the fixed range on both sides and stretches north or south to reach pickups. Those
// too far east or west to appear in the panel don't count.
ViewFrame PictureLayout::FrameOf(const Scene& scene) {
    const float halfWidth = kViewWidthMetres / 2.0f;
    float north = kFramedRangeMetres;
    float south = kFramedRangeMetres;
    for (const ScenePickup& pickup : scene.pickups) {
        if (std::abs(pickup.position.x - scene.camera.x) <= halfWidth) {
            north = std::max(north, pickup.position.y - scene.camera.y);
            south = std::max(south, scene.camera.y - pickup.position.y);
        }
    }
    north += kFrameMarginMetres;
    south += kFrameMarginMetres;
    // Caps the panel at a square with the camera in its middle; pickups farther north or south
    // than half the view width then fall outside.
    if (north + south > kViewWidthMetres) {
        return ViewFrame{halfWidth, halfWidth};
    }
    return ViewFrame{north, south};
}

int PictureLayout::TextScale() const {
    return panelSize >= kLargeTextPanelSize ? 2 : 1;
}

bool PictureLayout::HasTags() const {
    return panelSize >= kTaggedPanelSize;
}

// Spreads the panels evenly over the rows instead of filling the first: if 4 fit and there are 5,
// Rows gives 2 and this gives 3, for rows of 3 and 2.
int PictureLayout::Columns() const {
    return CeilDivide(std::max(panelCount, 1), Rows());
}

int PictureLayout::Rows() const {
    // n panels need n * (panelSize + kGap) + kGap pixels, hence the one gap taken off first. At
    // least one is allowed, even when a panel is wider than kMaxWidth.
    const int fitting = std::max(1, (kMaxWidth - kGap) / (panelSize + kGap));
    return CeilDivide(std::max(panelCount, 1), fitting);
}

int PictureLayout::PanelHeight() const {
    // The height does not depend on the camera, so any position will do.
    return View(CVector{}).HeightPixels();
}

int PictureLayout::Width() const {
    const int panels = Columns() * panelSize + (Columns() + 1) * kGap;
    // Only one legend column is demanded here, since LegendColumns itself divides up Width; asking
    // for more would make the two depend on each other.
    const int legend = legendEntries > 0 ? LegendColumnWidth() + 2 * kGap : 0;
    return std::max(panels, legend);
}

int PictureLayout::Height() const {
    return LegendTop() + LegendHeight();
}

int PictureLayout::CaptionTop() const {
    // PanelTop(0) includes a label band that the row count covers again, so one is taken off; the
    // result is one gap below the last row of panels.
    return PanelTop(0) + Rows() * (PanelHeight() + kGap + kLabelBand) - kLabelBand;
}

int PictureLayout::CaptionLineHeight() const {
    return kFontLineHeight * TextScale() + kCaptionLineGap;
}

int PictureLayout::CaptionLines() const {
    return static_cast<int>(WrapText(kCaption, Width() - 2 * kGap, TextScale()).size());
}

int PictureLayout::LegendTop() const {
    return CaptionTop() + CaptionLines() * CaptionLineHeight() + kCaptionEnd;
}

int PictureLayout::SwatchSize() const {
    return (kFontCapitalHeight + 1) * TextScale() + 2 * kSwatchOutline;
}

int PictureLayout::LegendRowHeight() const {
    return SwatchSize() + kLegendRowGap;
}

int PictureLayout::LegendColumnWidth() const {
    return SwatchSize() + kSwatchToText + legendNameWidth + kLegendColumnGap;
}

int PictureLayout::LegendColumns() const {
    // The last column needs no gap after it, so one is added to the room before dividing. With
    // columns of 100 including a gap of 10, 290 pixels hold 300 / 100 = 3 columns, not 2.
    return std::max(1, (Width() - 2 * kGap + kLegendColumnGap) / LegendColumnWidth());
}

int PictureLayout::LegendHeight() const {
    if (legendEntries <= 0) {
        return 0;
    }
    return CeilDivide(legendEntries, LegendColumns()) * LegendRowHeight() + kGap;
}

// Entries fill row by row: with 3 columns, entry 4 stands in the second column of the second row.
PixelBox PictureLayout::Swatch(int entry) const {
    const int left = kGap + (entry % LegendColumns()) * LegendColumnWidth();
    const int top = LegendTop() + (entry / LegendColumns()) * LegendRowHeight();
    return {left, top, left + SwatchSize(), top + SwatchSize()};
}

int PictureLayout::NameLeft(int entry) const {
    return Swatch(entry).right + kSwatchToText;
}

int PictureLayout::NameTop(int entry) const {
    const PixelBox swatch = Swatch(entry);
    // Centres the capitals, not the whole line height, on the swatch.
    return swatch.top + (swatch.bottom - swatch.top - kFontCapitalHeight * TextScale()) / 2;
}

int PictureLayout::PanelLeft(int panel) const {
    return kGap + (panel % Columns()) * (panelSize + kGap);
}

int PictureLayout::PanelTop(int panel) const {
    // Each row keeps a label band above its panels, which LabelTop finds by stepping back from
    // here.
    return kGap + kLabelBand + (panel / Columns()) * (PanelHeight() + kGap + kLabelBand);
}

PixelBox PictureLayout::Panel(int panel) const {
    return {PanelLeft(panel), PanelTop(panel), PanelLeft(panel) + panelSize,
            PanelTop(panel) + PanelHeight()};
}

int PictureLayout::LabelTop(int panel) const {
    return PanelTop(panel) - kLabelBand;
}

// Panels share one frame and size and differ only in their camera, so they have equal scale and
// height.
SceneView PictureLayout::View(CVector camera) const {
    return SceneView{camera, frame, panelSize};
}

PixelPoint PictureLayout::InPicture(int panel, CVector camera, float x, float y) const {
    const PixelPoint inPanel = View(camera).ToPixel(x, y);
    return PixelPoint{static_cast<float>(PanelLeft(panel)) + inPanel.x,
                      static_cast<float>(PanelTop(panel)) + inPanel.y};
}

Pixel PictureLayout::PixelOf(int panel, CVector camera, float x, float y) const {
    const PixelPoint at = InPicture(panel, camera, x, y);
    // floor rather than a plain cast, which would pull -0.5 to 0 and put a point outside the
    // picture on its first column.
    return Pixel{static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y))};
}

// The plate is centred on the point and hangs kTagDropMetres below it. That drop grows with the
// panel's scale, while text and padding keep their pixel size. The box is not clipped, so near an
// edge it can reach out of the panel.
PixelBox PictureLayout::TagPlate(int panel, CVector camera, float x, float y,
                                 const std::string& tag) const {
    const PixelPoint at = InPicture(panel, camera, x, y);
    const int width = TextWidth(tag, kTagScale);
    const int left = static_cast<int>(std::lround(at.x)) - width / 2 - kTagPadding;
    const int top =
        static_cast<int>(std::lround(at.y + kTagDropMetres * View(camera).PixelsPerMetre()));
    return {left, top, left + width + 2 * kTagPadding,
            top + kFontCapitalHeight * kTagScale + 2 * kTagPadding};
}

}  // namespace sim
