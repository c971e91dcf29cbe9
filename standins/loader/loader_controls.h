// The state behind the test controls of loader_test_controls.h.
#pragma once

#include <set>
#include <string>

namespace zarn_loader {

struct LoaderControls {
    std::set<std::string> refusedInterfaces;
    std::set<std::string> hiddenSymbols;
    bool failLibraryBase = false;
    bool failLibraryHandle = false;
};

LoaderControls& Controls();

}  // namespace zarn_loader
