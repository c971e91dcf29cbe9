// Binding the host game: every symbol and fixed location the glow needs, looked up
// through the loader's IZarn before anything is hooked.
#pragma once

#include <orvalis/zarn_services.h>

#include <cstddef>
#include <cstdint>

// What could not be had, as a list of names for one log line.
class MissingItems {
public:
    void Add(const char* name);
    bool Empty() const { return length_ == 0; }
    const char* Text() const { return text_; }

private:
    char text_[1024] = {};
    std::size_t length_ = 0;
};

struct HostBinding {
    std::uintptr_t processAddress = 0;  // the host's per-frame update, to be hooked
};

// Looks everything up and fills the host globals, always in one order, which is the
// order of the loader calls at every start: the library's load address and handle, the
// pickup table, camera, clock, shadow texture, model-info table, cutscene flag, the corona,
// shadow, light, player and transform functions, and last the update to be hooked.
// Returns false, with every missing item named in `missing`, when anything is absent.
bool BindHost(zarn_services::IZarn& loader, HostBinding& binding, MissingItems& missing);
