/*
 * Composes the picture on one canvas: the constructor writes the caption, PlacePanel renders and
 * pastes a panel with its clock label and tags, and WritePng adds the legend to a copy. The legend
 * comes last because its swatches take their colours from the panels, as the brightest sample kept
 * per entry. Panels must therefore be placed before the picture is written. Positions, the key's
 * entryOfPickup and the drawn flags all use the scene's pickup index.
 */
#include "picture_strip.h"

#include "panel_renderer.h"
#include "png_file.h"
#include "text_stamp.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

constexpr Colour kBackground{8.0f, 9.0f, 11.0f};
constexpr Colour kLabel{220.0f, 220.0f, 220.0f};
constexpr Colour kCaption{150.0f, 154.0f, 160.0f};
constexpr Colour kSwatchOutline{190.0f, 190.0f, 190.0f};  // shows a black swatch too
constexpr Colour kTagText{200.0f, 204.0f, 210.0f};
constexpr Colour kTagPlate = kBackground;
constexpr int kTextInset = 4;

// A plain sum of the channels: black gives 0, which still beats the -1 a Sample starts with, so a
// black pixel counts as a sample.
float Brightness(Colour colour) {
    return colour.red + colour.green + colour.blue;
}

// Four bars inside the box, on its outermost pixels. They cover part of the fill, so the outline
// has to be drawn after it.
void DrawOutline(Canvas& canvas, const PixelBox& box, Colour colour) {
    const int width = PictureLayout::kSwatchOutline;
    canvas.FillRectangle(box.left, box.top, box.right, box.top + width, colour);
    canvas.FillRectangle(box.left, box.bottom - width, box.right, box.bottom, colour);
    canvas.FillRectangle(box.left, box.top, box.left + width, box.bottom, colour);
    canvas.FillRectangle(box.right - width, box.top, box.right, box.bottom, colour);
}

}  // namespace

// Members are initialised in the order the class declares them, so key_ already holds the legend
// when brightest_ is sized from it. The parameter has been moved from by then and must not be
// read.
PictureStrip::PictureStrip(const PictureLayout& layout, PictureKey key, const Scene& scene)
    : layout_(layout),
      key_(std::move(key)),
      camera_(scene.camera),
      canvas_(layout.Width(), layout.Height(), kBackground),
      brightest_(key_.legend.size()) {
    for (const ScenePickup& pickup : scene.pickups) {
        positions_.push_back(pickup.position);
    }
    const int scale = layout_.TextScale();
    // Leaves kGap free on both sides: a picture 600 pixels wide wraps its caption at 588.
    const auto lines =
        WrapText(PictureLayout::kCaption, layout_.Width() - 2 * PictureLayout::kGap, scale);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        StampText(canvas_, PictureLayout::kGap,
                  layout_.CaptionTop() + static_cast<int>(i) * layout_.CaptionLineHeight(),
                  lines[i], kCaption, scale);
    }
}

void PictureStrip::PlacePanel(int panel, const std::vector<karvo::HostCall>& calls,
                              const std::vector<int>& pickupOfCall, std::uint32_t clockMs) {
    const Canvas picture = RenderPanel(layout_.View(camera_), calls);
    const std::vector<bool> drawn = DrawnPickups(calls, pickupOfCall, positions_.size());
    // Samples the panel's own canvas, which never receives the label or the tags, so neither
    // letters nor plates can be taken for a glow.
    SampleGlows(picture, drawn);
    canvas_.Paste(picture, layout_.PanelLeft(panel), layout_.PanelTop(panel));
    StampText(canvas_, layout_.PanelLeft(panel) + kTextInset, layout_.LabelTop(panel) + kTextInset,
              "clock " + std::to_string(clockMs) + " ms", kLabel, layout_.TextScale());
    if (layout_.HasTags()) {
        TagPickups(panel, drawn);
    }
}

// The colour at the centre of each drawn pickup clear of the guides, the brightest kept
// for its entry: the swatch then shows what the panels show, not the setting's raw colour.
void PictureStrip::SampleGlows(const Canvas& panel, const std::vector<bool>& drawn) {
    const SceneView view = layout_.View(camera_);
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        const int entry = key_.entryOfPickup[i];
        if (!drawn[i] || entry == PictureKey::kUntagged ||
            OnAGuide(view, positions_[i].x, positions_[i].y)) {
            continue;
        }
        const PixelPoint at = view.ToPixel(positions_[i].x, positions_[i].y);
        // Floor instead of a bare cast: -0.4 would be cut to column 0 and read from the panel's
        // edge, while floor gives -1 and the check below drops it.
        const int x = static_cast<int>(std::floor(at.x));
        const int y = static_cast<int>(std::floor(at.y));
        if (x < 0 || y < 0 || x >= panel.Width() || y >= panel.Height()) {
            continue;
        }
        const Colour shown = panel.Shown(x, y);
        Sample& best = brightest_[static_cast<std::size_t>(entry)];
        // Strictly brighter, so the first of equal samples stays. The comparison runs across
        // pickups and across panels, as brightest_ lives as long as the strip.
        if (Brightness(shown) > best.brightness) {
            best = {shown, Brightness(shown)};
        }
    }
}

// In the scene's order; a tag that would cover another or leave its panel is left out.
void PictureStrip::TagPickups(int panel, const std::vector<bool>& drawn) {
    const PixelBox panelBox = layout_.Panel(panel);
    std::vector<PixelBox> placed;
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        const int entry = key_.entryOfPickup[i];
        if (!drawn[i] || entry == PictureKey::kUntagged) {
            continue;
        }
        const std::string& tag = key_.legend[static_cast<std::size_t>(entry)].tag;
        const PixelBox plate =
            layout_.TagPlate(panel, camera_, positions_[i].x, positions_[i].y, tag);
        // Only plates really drawn count as obstacles. If B overlaps A, and C overlaps only B,
        // then B is left out and C is still drawn.
        const bool covers = std::any_of(placed.begin(), placed.end(), [&](const PixelBox& other) {
            return plate.Overlaps(other);
        });
        if (covers || !plate.Within(panelBox)) {
            continue;
        }
        placed.push_back(plate);
        // The plate goes down before the letters, which start kTagPadding inside it, so the tag
        // stays readable over whatever the panel shows there.
        canvas_.FillRectangle(plate.left, plate.top, plate.right, plate.bottom, kTagPlate);
        StampText(canvas_, plate.left + PictureLayout::kTagPadding,
                  plate.top + PictureLayout::kTagPadding, tag, kTagText, PictureLayout::kTagScale);
    }
}

// Draws on a copy, so canvas_ itself stays without a legend and a later call can use samples from
// panels placed in between.
Canvas PictureStrip::WithLegend() const {
    Canvas picture = canvas_;
    for (std::size_t i = 0; i < key_.legend.size(); ++i) {
        const int entry = static_cast<int>(i);
        const PixelBox swatch = layout_.Swatch(entry);
        const Sample& sample = brightest_[i];
        // A negative brightness means that no panel gave a sample. Such an entry, like one
        // switched off, shows just the outline around the background colour.
        const bool filled = !key_.legend[i].off && sample.brightness >= 0.0f;
        picture.FillRectangle(swatch.left, swatch.top, swatch.right, swatch.bottom,
                              filled ? sample.colour : kBackground);
        DrawOutline(picture, swatch, kSwatchOutline);
        StampText(picture, layout_.NameLeft(entry), layout_.NameTop(entry),
                  LegendText(key_.legend[i]), kLabel, layout_.TextScale());
    }
    return picture;
}

std::optional<std::string> PictureStrip::WritePng(const std::string& path) const {
    const Canvas picture = WithLegend();
    return WritePngFile(path, picture.Width(), picture.Height(), picture.Bytes());
}

}  // namespace sim
