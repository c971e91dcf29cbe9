/*
 * Holds a picture as floats in one row-major vector and turns it into bytes only on output.
 * Drawing calls change the floats with no upper limit, so light can pile up past 255 and is
 * brought back into range only when Bytes or Shown reads it. The drawing calls clip to the canvas,
 * whereas At and Shown expect coordinates inside it.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

// Rounds to the nearest value, halves upwards: 127.5 becomes 128.
std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

// Glows that add up past white keep their hue: the whole pixel is scaled down by its
// largest channel rather than each channel cut on its own.
Colour WithinWhite(Colour pixel) {
    const float largest = std::max({pixel.red, pixel.green, pixel.blue});
    if (!(largest > 255.0f)) {
        return pixel;
    }
    // For example (510, 255, 0) is scaled by 0.5 to (255, 127.5, 0), which keeps red at twice
    // green; cutting each channel would give (255, 255, 0), a yellow.
    const float scale = 255.0f / largest;
    return {pixel.red * scale, pixel.green * scale, pixel.blue * scale};
}

}  // namespace

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

bool Canvas::Inside(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
}

// Does no range check: an x past the right edge would land in the next row, so callers test Inside
// first or keep their loops within bounds.
std::size_t Canvas::Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
}

void Canvas::Add(int x, int y, Colour colour, float weight) {
    if (!Inside(x, y)) {
        return;
    }
    Colour& pixel = pixels_[Index(x, y)];
    pixel.red += colour.red * weight;
    pixel.green += colour.green * weight;
    pixel.blue += colour.blue * weight;
}

void Canvas::Blend(int x, int y, Colour colour, float coverage) {
    if (!Inside(x, y)) {
        return;
    }
    Colour& pixel = pixels_[Index(x, y)];
    pixel.red += (colour.red - pixel.red) * coverage;
    pixel.green += (colour.green - pixel.green) * coverage;
    pixel.blue += (colour.blue - pixel.blue) * coverage;
}

// `right` and `bottom` are exclusive, and a rectangle whose edges are equal or crossed paints
// nothing.
void Canvas::FillRectangle(int left, int top, int right, int bottom, Colour colour) {
    for (int y = std::max(top, 0); y < std::min(bottom, height_); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, width_); ++x) {
            pixels_[Index(x, y)] = colour;
        }
    }
}

void Canvas::Paste(const Canvas& other, int left, int top) {
    for (int y = 0; y < other.height_; ++y) {
        for (int x = 0; x < other.width_; ++x) {
            if (Inside(left + x, top + y)) {
                // Copies the unscaled floats, so brightness above 255 survives the paste.
                pixels_[Index(left + x, top + y)] = other.pixels_[other.Index(x, y)];
            }
        }
    }
}

std::vector<std::uint8_t> Canvas::Bytes() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixels_.size() * 3);
    for (const Colour& pixel : pixels_) {
        const Colour shown = WithinWhite(pixel);
        bytes.push_back(ToByte(shown.red));
        bytes.push_back(ToByte(shown.green));
        bytes.push_back(ToByte(shown.blue));
    }
    return bytes;
}

Colour Canvas::At(int x, int y) const {
    return pixels_[Index(x, y)];
}

Colour Canvas::Shown(int x, int y) const {
    const Colour pixel = WithinWhite(At(x, y));
    return {static_cast<float>(ToByte(pixel.red)), static_cast<float>(ToByte(pixel.green)),
            static_cast<float>(ToByte(pixel.blue))};
}

}  // namespace sim
