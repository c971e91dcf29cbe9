// A world as a JSON document, for --world and --dump-world: the camera, the clock's start,
// an optional cutscene, the models' boxes and the pickups, each with its slot, flags, glow
// byte and object (model, position, object state, heading or matrix).
#pragma once

#include "scene.h"

#include <optional>
#include <string>

namespace sim {

struct WorldFileRead {
    std::optional<Scene> scene;
    std::string error;  // one line naming the file, the pickup and the field; empty when read
};

WorldFileRead ReadWorldFile(const std::string& path);
// Parses the text of a world file; `name` is what errors call it.
WorldFileRead ParseWorld(const std::string& text, const std::string& name);

// The scene as a world file: one model or pickup a line, every field written out, floats
// as the shortest text that reads back the same.
std::string WorldFileText(const Scene& scene);

}  // namespace sim
