// A PNG file as the tests read it: its header's size, and its pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PngSize {
    std::uint32_t width;
    std::uint32_t height;
};

// From the signature and the IHDR chunk at the start of the file (stbi_info, which knows
// PNG files only here); null when they are not those of a PNG file.
std::optional<PngSize> ReadPngHeader(const std::string& path);

struct Rgb {
    int red;
    int green;
    int blue;

    bool operator==(const Rgb&) const = default;
};

class PngPicture {
public:
    explicit PngPicture(const std::string& path);

    bool Loaded() const { return !pixels_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb At(int x, int y) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};
