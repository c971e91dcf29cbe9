// A picture as a PNG file, encoded in memory first so that the file gets one checked write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// `pixels`: rows of RGB bytes, top first. Null when written; otherwise why not, with no
// cut file left behind.
std::optional<std::string> WritePngFile(const std::string& path, int width, int height,
                                        const std::vector<std::uint8_t>& pixels);

}  // namespace sim
