// A picture in linear light, three floats a pixel on the 0 ... 255 scale, so that glows
// add up before they are cut to bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

struct Colour {
    float red;
    float green;
    float blue;
};

class Canvas {
public:
    Canvas(int width, int height, Colour fill);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Pixels outside the canvas are left out.
    void Add(int x, int y, Colour colour, float weight);
    void Blend(int x, int y, Colour colour, float coverage);
    void FillRectangle(int left, int top, int right, int bottom, Colour colour);
    void Paste(const Canvas& other, int left, int top);

    // Rows top to bottom, red, green, blue; a pixel brighter than white is scaled down to
    // it as a whole, so that it keeps its hue.
    std::vector<std::uint8_t> Bytes() const;
    Colour At(int x, int y) const;
    // The pixel as Bytes() gives it.
    Colour Shown(int x, int y) const;

private:
    bool Inside(int x, int y) const;
    std::size_t Index(int x, int y) const;

    int width_;
    int height_;
    std::vector<Colour> pixels_;
};

}  // namespace sim
