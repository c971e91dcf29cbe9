/*
 * Turns a picture into PNG bytes in memory, then hands them to an OutputFile in a single Write.
 * Open cleans up after itself when it fails, while a failed Write or Close is followed by Discard
 * here.
 */
#include "png_file.h"

#include "output_file.h"

#include <stb/stb_image_write.h>

namespace sim {
namespace {

constexpr int kChannels = 3;

void AppendBytes(void* context, void* data, int size) {
    auto* encoded = static_cast<std::string*>(context);
    encoded->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

std::optional<std::string> WritePngFile(const std::string& path, int width, int height,
                                        const std::vector<std::uint8_t>& pixels) {
    std::string encoded;
    // The last argument is the row stride in bytes, three per pixel with no padding, so `pixels`
    // must hold width * height * 3 bytes.
    if (stbi_write_png_to_func(AppendBytes, &encoded, width, height, kChannels, pixels.data(),
                               width * kChannels) == 0) {
        return std::string("the picture could not be encoded");
    }
    OutputFile file;
    if (auto why = file.Open(path)) {
        return why;
    }
    std::optional<std::string> why = file.Write(encoded.data(), encoded.size());
    if (!why) {
        why = file.Close();
    }
    if (why) {
        file.Discard();
    }
    return why;
}

}  // namespace sim
