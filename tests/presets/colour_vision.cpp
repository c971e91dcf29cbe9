/*
 * Works out how a colour looks under a given kind of colour vision and how different two seen
 * colours are. Seen decodes sRGB to linear light, applies the vision's matrix and converts the
 * result through XYZ to CIE Lab; Ciede2000 takes two such Lab values and returns one distance. The
 * decoding must come first, because the matrices apply to linear light. Nothing here keeps state,
 * so calls do not affect one another.
 */
#include "colour_vision.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace colour_vision {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes (2009), "A Physiologically-based Model for Simulation of
// Color Vision Deficiency", severity 1.0.
constexpr Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                                 {0.114503, 0.786281, 0.099216},
                                 {-0.003882, -0.048116, 1.051998}}};
// In each of the three deficiency matrices every row sums to 1 within rounding, so greys stay
// grey; a mistyped coefficient would break that.
constexpr Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                                   {0.280085, 0.672501, 0.047413},
                                   {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia = {{{1.255528, -0.076749, -0.178779},
                                 {-0.078411, 0.930809, 0.147602},
                                 {0.004733, 0.691367, 0.303900}}};
// Lets normal vision take the same path through Seen as the others.
constexpr Matrix kIdentity = {{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};

// Linear sRGB to CIE XYZ, and the D65 white point.
constexpr Matrix kToXyz = {{{0.4124564, 0.3575761, 0.1804375},
                            {0.2126729, 0.7151522, 0.0721750},
                            {0.0193339, 0.1191920, 0.9503041}}};
// These are the row sums of kToXyz, so linear (1, 1, 1) lands on lightness 100 with a and b at 0.
// Change one only together with the other.
constexpr std::array<double, 3> kWhite = {0.95047, 1.0, 1.08883};

const Matrix& SimulationOf(Vision vision) {
    switch (vision) {
        case Vision::kProtanopia:
            return kProtanopia;
        case Vision::kDeuteranopia:
            return kDeuteranopia;
        case Vision::kTritanopia:
            return kTritanopia;
        case Vision::kNormal:
            break;
    }
    return kIdentity;
}

// Channels up to 10 take the straight part (10 / 255 = 0.0392), 11 and above the power curve; 0
// gives 0 and 255 gives 1.
double Linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::array<double, 3> Times(const Matrix& matrix, const std::array<double, 3>& vector) {
    std::array<double, 3> result{};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            result[row] += matrix[row][column] * vector[column];
        }
    }
    return result;
}

// The two branches meet at kEpsilon, where both give 6/29: kKappa * kEpsilon is 8, and (8 + 16) /
// 116 = 6/29. The straight part keeps the slope finite near black, and t = 0 leads to lightness 0.
double LabF(double t) {
    constexpr double kEpsilon = 216.0 / 24389.0;
    constexpr double kKappa = 24389.0 / 27.0;
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

double Degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// The hue angle in degrees, 0 ... 360; 0 for a neutral colour.
double HueAngle(double b, double aPrime) {
    // Handled apart because atan2 gives 180 degrees, not 0, for a zero b beside a negative zero
    // aPrime.
    if (b == 0.0 && aPrime == 0.0) {
        return 0.0;
    }
    const double hue = Degrees(std::atan2(b, aPrime));
    return hue < 0.0 ? hue + 360.0 : hue;
}

}  // namespace

const char* VisionName(Vision vision) {
    switch (vision) {
        case Vision::kNormal:
            return "normal vision";
        case Vision::kProtanopia:
            return "protanopia";
        case Vision::kDeuteranopia:
            return "deuteranopia";
        case Vision::kTritanopia:
            return "tritanopia";
    }
    return "?";
}

Lab Seen(Srgb colour, Vision vision) {
    std::array<double, 3> linear = Times(
        SimulationOf(vision), {Linear(colour.red), Linear(colour.green), Linear(colour.blue)});
    // The matrices can leave the displayable range: pure red under protanopia gives a blue of
    // -0.003882, which becomes 0, and pure green a red of 1.052583, which becomes 1.
    for (double& channel : linear) {
        channel = std::clamp(channel, 0.0, 1.0);
    }
    const std::array<double, 3> xyz = Times(kToXyz, linear);
    const double fx = LabF(xyz[0] / kWhite[0]);
    const double fy = LabF(xyz[1] / kWhite[1]);
    const double fz = LabF(xyz[2] / kWhite[2]);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Sharma, Wu and Dalal (2005), "The CIEDE2000 Color-Difference Formula: Implementation
// Notes, Supplementary Test Data, and Mathematical Observations", equations 2 to 22.
double Ciede2000(const Lab& first, const Lab& second) {
    const double c1 = std::hypot(first.a, first.b);
    const double c2 = std::hypot(second.a, second.b);
    const double meanC7 = std::pow((c1 + c2) / 2.0, 7.0);
    // Stretches the a axis for weak colours: g is 0.5 at zero chroma, about 0.146 at a mean of 25,
    // and nears 0 for strong ones.
    const double g = 0.5 * (1.0 - std::sqrt(meanC7 / (meanC7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * first.a;
    const double a2 = (1.0 + g) * second.a;
    const double cPrime1 = std::hypot(a1, first.b);
    const double cPrime2 = std::hypot(a2, second.b);
    const double h1 = HueAngle(first.b, a1);
    const double h2 = HueAngle(second.b, a2);

    const double deltaL = second.lightness - first.lightness;
    const double deltaC = cPrime2 - cPrime1;
    double deltaHue = 0.0;
    if (cPrime1 * cPrime2 != 0.0) {
        deltaHue = h2 - h1;
        // Takes the shorter way round the circle: from 350 to 10 degrees the plain difference is
        // -340, which becomes 20.
        if (deltaHue > 180.0) {
            deltaHue -= 360.0;
        } else if (deltaHue < -180.0) {
            deltaHue += 360.0;
        }
    }
    const double deltaH = 2.0 * std::sqrt(cPrime1 * cPrime2) * std::sin(Radians(deltaHue) / 2.0);

    const double meanL = (first.lightness + second.lightness) / 2.0;
    const double meanC = (cPrime1 + cPrime2) / 2.0;
    // A neutral colour has hue 0, so when one of the two is neutral the sum is simply the other's
    // hue and must not be halved.
    double meanH = h1 + h2;
    if (cPrime1 * cPrime2 != 0.0) {
        if (std::abs(h1 - h2) <= 180.0) {
            meanH = (h1 + h2) / 2.0;
        } else {
            // The mean has to lie on the shorter arc: 300 and 20 give (320 + 360) / 2 = 340, and
            // 350 and 10 give (360 - 360) / 2 = 0, where a plain mean would point to the opposite
            // side.
            meanH = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
        }
    }
    const double t =
        1.0 - 0.17 * std::cos(Radians(meanH - 30.0)) + 0.24 * std::cos(Radians(2.0 * meanH)) +
        0.32 * std::cos(Radians(3.0 * meanH + 6.0)) - 0.20 * std::cos(Radians(4.0 * meanH - 63.0));
    const double deltaTheta = 30.0 * std::exp(-std::pow((meanH - 275.0) / 25.0, 2.0));
    const double meanC7Prime = std::pow(meanC, 7.0);
    const double rC = 2.0 * std::sqrt(meanC7Prime / (meanC7Prime + std::pow(25.0, 7.0)));
    const double lightnessOffset = std::pow(meanL - 50.0, 2.0);
    const double sL = 1.0 + 0.015 * lightnessOffset / std::sqrt(20.0 + lightnessOffset);
    const double sC = 1.0 + 0.045 * meanC;
    const double sH = 1.0 + 0.015 * meanC * t;
    // Matters only for mean hues near 275 degrees, where deltaTheta peaks at 30; elsewhere it
    // fades to 0.
    const double rT = -std::sin(Radians(2.0 * deltaTheta)) * rC;

    const double l = deltaL / sL;
    const double c = deltaC / sC;
    const double h = deltaH / sH;
    // Swapping the two colours flips the signs of l, c and h together, so the squares and the
    // product c * h, and with them the distance, stay the same.
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

}  // namespace colour_vision
