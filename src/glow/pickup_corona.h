// What every corona of a pickup shares, whichever file registers it: the colour the
// coloured glow works in and how a corona's identifier is made from its object.
#pragma once

#include <cstdint>

// The pickup's colour bytes in single precision, as the coloured glow uses them.
struct GlowColour {
    float red;
    float green;
    float blue;
};

// Each corona and shadow of a pickup is known to the host by its object's address plus
// an offset of its own.
inline unsigned long long CoronaId(std::uintptr_t object, unsigned long long offset) {
    return static_cast<unsigned long long>(object) + offset;
}
