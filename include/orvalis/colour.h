// Colours as Orvalis keeps and passes them. Stable within a major version.
#pragma once

#include <orvalis/abi_guard.h>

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

namespace orvalis {

// The one packing of a colour into an rgba_t and back.
constexpr rgba_t PackColour(CRGBA colour) {
    return static_cast<rgba_t>(colour.r) | static_cast<rgba_t>(colour.g) << 8 |
           static_cast<rgba_t>(colour.b) << 16 | static_cast<rgba_t>(colour.a) << 24;
}

constexpr rgba_t PackColour(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return PackColour(CRGBA{r, g, b, a});
}

constexpr CRGBA UnpackColour(rgba_t packed) {
    return {static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
            static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 24)};
}

static_assert(PackColour(0x10, 0x20, 0x40, 0x80) == 0x80402010u);
static_assert(UnpackColour(0x80402010u).r == 0x10 && UnpackColour(0x80402010u).a == 0x80);

}  // namespace orvalis
