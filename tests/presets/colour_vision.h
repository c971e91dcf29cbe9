// How far apart two glow colours look, to a player with normal vision and to players with
// each of the three dichromacies: CIEDE2000 distances between sRGB colours, the
// dichromacies simulated by the matrices of Machado, Oliveira and Fernandes (2009) at
// severity 1, applied in linear RGB.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace colour_vision {

enum class Vision { kNormal, kProtanopia, kDeuteranopia, kTritanopia };
inline constexpr std::array<Vision, 4> kVisions = {Vision::kNormal, Vision::kProtanopia,
                                                   Vision::kDeuteranopia, Vision::kTritanopia};
const char* VisionName(Vision vision);

struct Srgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct Lab {
    double lightness;
    double a;
    double b;
};

// CIELAB under D65 of the colour as a player with that vision sees it.
Lab Seen(Srgb colour, Vision vision);

// CIEDE2000 with the parametric factors kL = kC = kH = 1.
double Ciede2000(const Lab& first, const Lab& second);

}  // namespace colour_vision
