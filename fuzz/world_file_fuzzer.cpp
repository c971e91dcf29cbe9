// The simulator's world-file reader over any bytes: it never crashes, gives a world or one
// named error (pointing to --dump-world), and a world it gives reads back as itself once
// written out.
//
// Input: the text of the world file.
#include "fuzz_check.h"
#include "world_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const sim::WorldFileRead read = sim::ParseWorld(text, "world.json");
    Require(read.scene.has_value() == read.error.empty(), "a world or an error, never both");
    if (!read.scene) {
        Require(read.error.find('\n') == std::string::npos, "the error is one line");
        Require(read.error.find("--dump-world") != std::string::npos,
                "the error points to --dump-world");
        return 0;
    }
    const std::string written = sim::WorldFileText(*read.scene);
    const sim::WorldFileRead again = sim::ParseWorld(written, "written.json");
    Require(again.scene.has_value(), "a world written out reads back");
    Require(sim::WorldFileText(*again.scene) == written, "and reads back as itself");
    return 0;
}
