// JSON as the simulator writes and reads it: keys in the order written, floats as floats,
// so that each prints as the shortest text that reads back the same float.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

}  // namespace sim
