/*
 * Reads PNG files through stb_image, whose function bodies are compiled here because of the
 * implementation macro. The size can be read from the header alone, while a PngPicture decodes the
 * whole file into its own RGB bytes, which At then indexes.
 */
#include "png_picture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
#undef STBI_ONLY_PNG
#undef STB_IMAGE_IMPLEMENTATION

namespace {

// Passed to stbi_load, which converts to this many channels whatever the file holds, so the index
// arithmetic in At fits every picture.
constexpr int kChannels = 3;

}  // namespace

std::optional<PngSize> ReadPngHeader(const std::string& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info(path.c_str(), &width, &height, &channels) == 0) {
        return std::nullopt;
    }
    return PngSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

PngPicture::PngPicture(const std::string& path) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width_, &height_, &channels, kChannels);
    // A failed load leaves the pixels empty, which is what Loaded checks.
    if (data == nullptr) {
        return;
    }
    pixels_.assign(data, data + static_cast<std::size_t>(width_) *
                                    static_cast<std::size_t>(height_) * kChannels);
    stbi_image_free(data);
}

// Rows are stored top to bottom without padding: in a picture 10 wide, (2, 1) starts at (1 * 10 +
// 2) * 3 = 36. The caller must keep x and y inside a loaded picture.
Rgb PngPicture::At(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                            static_cast<std::size_t>(x)) *
                           kChannels;
    return Rgb{pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}
