// The files the process has mapped, as /proc/self/maps names them: the program, the
// stand-in loader and game, the plug-ins loaded so far and their libraries.
#pragma once

#include <string>
#include <vector>

namespace sim {

// Each file once, in the order of the first mapping; empty where /proc is not mounted.
std::vector<std::string> MappedFiles();

}  // namespace sim
