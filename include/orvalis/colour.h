// Colours as Orvalis keeps and passes them. Stable within a major version.
#pragma once

#include <cstdint>

// A packed colour: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
using rgba_t = std::uint32_t;

// The in-memory form of a colour; read as a little-endian word it is an rgba_t.
// The glow uses red, green and blue; alpha is kept but not drawn.
struct CRGBA {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
    std::uint8_t a;
};
static_assert(sizeof(CRGBA) == 4 && alignof(CRGBA) == 1);
