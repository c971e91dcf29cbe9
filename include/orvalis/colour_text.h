// What a colour's text becomes: the one rule ConfigEntry::ParseColor reads a colour by, for
// every tool that must judge a colour text as the plug-in does. Stable within a major version.
#pragma once

#include <orvalis/abi_guard.h>
#include <orvalis/colour.h>

#include <cstdint>
#include <cstdio>
#include <optional>

namespace orvalis {

// What one scan of a colour text read: sscanf's count (EOF for a text of no input) and the
// four components, those not read left at zero.
struct WholeColourScan {
    int count = 0;
    int components[4] = {};
};
struct FractionColourScan {
    int count = 0;
    float components[4] = {};
};

// A component's byte in the fraction form is its fraction of this.
inline constexpr float kColourFractionScale = 255.0f;

namespace colour_text_detail {

constexpr std::uint8_t kOpaqueAlpha = 255;

constexpr bool IsByte(int component) {
    return component >= 0 && component <= 255;
}

// False for NaN, which compares false with everything.
constexpr bool IsFraction(float component) {
    return component >= 0.0f && component <= 1.0f;
}

// In single precision, truncated; within [0, 1] the product lies within [0, 255].
constexpr std::uint8_t FractionToByte(float fraction) {
    return static_cast<std::uint8_t>(fraction * kColourFractionScale);
}

template <typename Component, typename ToByte>
constexpr std::optional<rgba_t> Packed(int count, const Component (&c)[4],
                                       bool (*inRange)(Component), ToByte toByte) {
    const bool rgbInRange = inRange(c[0]) && inRange(c[1]) && inRange(c[2]);
    if (count == 3 && rgbInRange) {
        return PackColour(toByte(c[0]), toByte(c[1]), toByte(c[2]), kOpaqueAlpha);
    }
    if (count == 4 && rgbInRange && inRange(c[3])) {
        return PackColour(toByte(c[0]), toByte(c[1]), toByte(c[2]), toByte(c[3]));
    }
    return std::nullopt;
}

}  // namespace colour_text_detail

// The colour of a text from its two scans, the whole-number one first: three or four whole
// numbers 0 to 255, or else three or four fractions 0 to 1; three give an opaque alpha, and
// anything past the fourth is ignored. The fraction scan runs only when the whole numbers
// give no colour. Empty when neither form holds.
template <typename ScanWholes, typename ScanFractions>
constexpr std::optional<rgba_t> ColourFromScans(ScanWholes scanWholes,
                                                ScanFractions scanFractions) {
    using namespace colour_text_detail;
    const WholeColourScan wholes = scanWholes();
    const std::optional<rgba_t> whole =
        Packed(wholes.count, wholes.components, &IsByte,
               [](int component) { return static_cast<std::uint8_t>(component); });
    if (whole) {
        return whole;
    }
    const FractionColourScan fractions = scanFractions();
    return Packed(fractions.count, fractions.components, &IsFraction, &FractionToByte);
}

// The C library's two scans of a colour text, as the plug-in makes them.
inline WholeColourScan ScanWholeColour(const char* text) {
    WholeColourScan scan;
    int* c = scan.components;
    scan.count = std::sscanf(text, "%d %d %d %d", &c[0], &c[1], &c[2], &c[3]);
    return scan;
}
inline FractionColourScan ScanFractionColour(const char* text) {
    FractionColourScan scan;
    float* c = scan.components;
    scan.count = std::sscanf(text, "%f %f %f %f", &c[0], &c[1], &c[2], &c[3]);
    return scan;
}

// The colour ParseColor reads from a text, or empty when it keeps the value it held.
inline std::optional<rgba_t> ReadColourText(const char* text) {
    return ColourFromScans([text] { return ScanWholeColour(text); },
                           [text] { return ScanFractionColour(text); });
}

}  // namespace orvalis
