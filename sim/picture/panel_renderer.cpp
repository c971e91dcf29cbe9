/*
 * Draws one panel from a frame's host calls. RenderPanel first reduces the calls to the last
 * shadow and the last corona per identifier, then paints in layers: ground, range rings, shadows,
 * coronas and the camera mark. Shadows and coronas add light to what lies beneath, while rings and
 * mark are blended over it, so the order of the layers shapes the result. The drawing helpers all
 * go through ForDisc, which clips to the canvas and measures distances. OnAGuide and DrawnPickups
 * draw nothing; they tell a caller where guides disturb a glow and which pickups have one.
 */
#include "panel_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <variant>

namespace sim {
namespace {

constexpr Colour kGround{14.0f, 16.0f, 20.0f};
constexpr Colour kRangeRing{58.0f, 62.0f, 70.0f};
constexpr Colour kCameraMark{235.0f, 235.0f, 235.0f};
// Guides only: the glow's own distance limits for collectibles and money.
constexpr float kCollectibleRangeMetres = 14.0f;
constexpr float kMoneyRangeMetres = 20.0f;
// A corona of size 1 glows this far out, in metres; its brightness is its colour times
// intensity / 255 times the gain, at the centre.
constexpr float kCoronaMetresPerSize = 1.8f;
constexpr float kCoronaGain = 2.4f;
// Well inside its edge a shadow adds its tint twice over, so a channel of 50 brightens the ground
// by 100.
constexpr float kShadowGain = 2.0f;
constexpr float kShadowSoftEdge = 0.2f;  // of the radius
constexpr float kDefaultShadowMetres = 2.0f;
// In pixels, not metres, so the mark keeps its size whatever the panel's scale; OnAGuide has to
// convert it.
constexpr float kCameraRingPixels = 6.0f;
constexpr float kGuideClearanceMetres = 1.0f;

Colour ColourOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return Colour{static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue)};
}

// Calls the pixels within `radius` of the centre with their distance from it.
template <typename Shade>
void ForDisc(const Canvas& canvas, PixelPoint centre, float radius, Shade shade) {
    // The bounding box is clipped before the loop, so a disc partly or wholly off the canvas costs
    // no more than its visible part.
    const int left = std::max(0, static_cast<int>(std::floor(centre.x - radius)));
    const int right = std::min(canvas.Width() - 1, static_cast<int>(std::ceil(centre.x + radius)));
    const int top = std::max(0, static_cast<int>(std::floor(centre.y - radius)));
    const int bottom =
        std::min(canvas.Height() - 1, static_cast<int>(std::ceil(centre.y + radius)));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            // Distances are taken from the pixel's middle, hence the half.
            const float dx = static_cast<float>(x) + 0.5f - centre.x;
            const float dy = static_cast<float>(y) + 0.5f - centre.y;
            const float distance = std::sqrt(dx * dx + dy * dy);
            // Strictly less, so shaders that divide by the radius get a quotient below 1, and a
            // radius of zero yields no pixels.
            if (distance < radius) {
                shade(x, y, distance);
            }
        }
    }
}

// Coverage is 1 on the circle and falls to 0 at `width` to either side: with radius 6 and width
// 1.5, a pixel at distance 6.75 is half covered. The disc is widened by `width` so that the outer
// slope is not cut off.
void DrawRing(Canvas& canvas, PixelPoint centre, float radius, Colour colour, float width) {
    ForDisc(canvas, centre, radius + width, [&](int x, int y, float distance) {
        const float coverage = 1.0f - std::abs(distance - radius) / width;
        if (coverage > 0.0f) {
            canvas.Blend(x, y, colour, coverage);
        }
    });
}

void DrawRangeRings(Canvas& canvas, const SceneView& view) {
    const PixelPoint camera = view.ToPixel(view.camera.x, view.camera.y);
    for (float range : {kCollectibleRangeMetres, kMoneyRangeMetres}) {
        DrawRing(canvas, camera, range * view.PixelsPerMetre(), kRangeRing, 1.0f);
    }
}

void DrawShadow(Canvas& canvas, const SceneView& view, const karvo::StoreStaticShadowCall& call) {
    // The length of the front vector serves as the shadow's radius in metres; a zero vector takes
    // the default instead.
    float metres = std::sqrt(call.frontX * call.frontX + call.frontY * call.frontY);
    if (!(metres > 0.0f)) {
        metres = kDefaultShadowMetres;
    }
    const float radius = metres * view.PixelsPerMetre();
    const Colour tint = ColourOf(call.red, call.green, call.blue);
    ForDisc(canvas, view.ToPixel(call.position.x, call.position.y), radius,
            [&](int x, int y, float distance) {
                // Full strength over the inner 80 % of the radius, then a straight fall to zero:
                // at 0.9 of the radius, edge is 0.1 / 0.2 = 0.5, so the tint is added with weight
                // 1.
                const float edge = (1.0f - distance / radius) / kShadowSoftEdge;
                canvas.Add(x, y, tint, kShadowGain * std::min(edge, 1.0f));
            });
}

void DrawCorona(Canvas& canvas, const SceneView& view, const karvo::RegisterCoronaCall& call) {
    const Colour colour = ColourOf(call.red, call.green, call.blue);
    if (colour.red == 0.0f && colour.green == 0.0f && colour.blue == 0.0f) {
        return;  // a dark corona adds nothing
    }
    const float radius = call.size * kCoronaMetresPerSize * view.PixelsPerMetre();
    // Written as a negation so that a size that is not a number is turned away along with zero and
    // negative ones.
    if (!(radius > 0.0f)) {
        return;
    }
    const float brightness = static_cast<float>(call.intensity) / 255.0f * kCoronaGain;
    ForDisc(canvas, view.ToPixel(call.position.x, call.position.y), radius,
            [&](int x, int y, float distance) {
                const float t = distance / radius;
                // Falls smoothly from 1 at the centre to 0 at the rim, without a visible edge. At
                // intensity 255 the weight is 2.4 in the centre; halfway out, falloff is 0.75 *
                // 0.75 = 0.5625 and the weight 1.35.
                const float falloff = (1.0f - t * t) * (1.0f - t * t);
                canvas.Add(x, y, colour, brightness * falloff);
            });
}

void DrawCamera(Canvas& canvas, const SceneView& view) {
    const PixelPoint camera = view.ToPixel(view.camera.x, view.camera.y);
    DrawRing(canvas, camera, kCameraRingPixels, kCameraMark, 1.5f);
    // Full coverage replaces the pixels, so a dot in the middle shows even under a bright glow.
    ForDisc(canvas, camera, 1.5f,
            [&](int x, int y, float) { canvas.Blend(x, y, kCameraMark, 1.0f); });
}

}  // namespace

bool OnAGuide(const SceneView& view, float x, float y) {
    const float distance = std::hypot(x - view.camera.x, y - view.camera.y);
    const float cameraMark = kCameraRingPixels / view.PixelsPerMetre() + kGuideClearanceMetres;
    return distance < cameraMark ||
           std::abs(distance - kCollectibleRangeMetres) < kGuideClearanceMetres ||
           std::abs(distance - kMoneyRangeMetres) < kGuideClearanceMetres;
}

std::vector<bool> DrawnPickups(const std::vector<karvo::HostCall>& calls,
                               const std::vector<int>& pickupOfCall, std::size_t pickups) {
    std::vector<bool> drawn(pickups, false);
    // The two lists run in parallel, and calls beyond the shorter one are ignored, as are indices
    // outside 0 ... pickups - 1.
    for (std::size_t i = 0; i < calls.size() && i < pickupOfCall.size(); ++i) {
        const bool glow = std::holds_alternative<karvo::RegisterCoronaCall>(calls[i].details) ||
                          std::holds_alternative<karvo::StoreStaticShadowCall>(calls[i].details);
        const int pickup = pickupOfCall[i];
        if (glow && pickup >= 0 && static_cast<std::size_t>(pickup) < pickups) {
            drawn[static_cast<std::size_t>(pickup)] = true;
        }
    }
    return drawn;
}

Canvas RenderPanel(const SceneView& view, const std::vector<karvo::HostCall>& calls) {
    // Separate maps, so a shadow and a corona with the same identifier do not replace each other.
    // insert_or_assign lets the later call win, where insert would keep the first.
    std::map<unsigned long long, karvo::StoreStaticShadowCall> shadows;
    std::map<unsigned long long, karvo::RegisterCoronaCall> coronas;
    for (const karvo::HostCall& call : calls) {
        if (const auto* shadow = std::get_if<karvo::StoreStaticShadowCall>(&call.details)) {
            shadows.insert_or_assign(shadow->id, *shadow);
        } else if (const auto* corona = std::get_if<karvo::RegisterCoronaCall>(&call.details)) {
            coronas.insert_or_assign(corona->id, *corona);
        }
    }
    Canvas canvas(view.widthPixels, view.HeightPixels(), kGround);
    DrawRangeRings(canvas, view);
    for (const auto& [id, shadow] : shadows) {
        DrawShadow(canvas, view, shadow);
    }
    for (const auto& [id, corona] : coronas) {
        DrawCorona(canvas, view, corona);
    }
    // Comes last because it is blended: glows added afterwards would tint the mark.
    DrawCamera(canvas, view);
    return canvas;
}

}  // namespace sim
