#include "setting_texts/text_forms.h"

#include <orvalis/colour.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace setting_texts {
namespace {

constexpr std::uint8_t kOpaqueAlpha = 255;
constexpr float kColourScale = 255.0f;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::size_t SkipSign(std::string_view text) {
    return !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
}

std::size_t SkipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
    }
    return at;
}

bool IsByte(int value) {
    return value >= 0 && value <= 255;
}

bool IsFraction(float value) {
    return value >= 0.0f && value <= 1.0f;
}

// Within [0, 1] the product stays within [0, 255].
std::uint8_t FractionToByte(float fraction) {
    return static_cast<std::uint8_t>(static_cast<int>(fraction * kColourScale));
}

// Only called with components checked to be bytes.
rgba_t Packed(int r, int g, int b, int a) {
    return orvalis::PackColour(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                               static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a));
}

}  // namespace

bool IsWholeNumber(std::string_view text) {
    const std::size_t start = SkipSign(text);
    return start < text.size() && SkipDigits(text, start) == text.size();
}

bool IsDecimalNumber(std::string_view text) {
    std::size_t at = SkipSign(text);
    const std::size_t integerEnd = SkipDigits(text, at);
    bool digits = integerEnd > at;
    at = integerEnd;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionEnd = SkipDigits(text, at + 1);
        digits = digits || fractionEnd > at + 1;
        at = fractionEnd;
    }
    if (!digits) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const std::size_t exponentStart = at + 1 + SkipSign(text.substr(at + 1));
        const std::size_t exponentEnd = SkipDigits(text, exponentStart);
        if (exponentEnd == exponentStart) {
            return false;
        }
        at = exponentEnd;
    }
    return at == text.size();
}

std::vector<std::string_view> SplitOnSpaces(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsSpace(text[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && !IsSpace(text[at])) {
            ++at;
        }
        if (at > start) {
            words.push_back(text.substr(start, at - start));
        }
    }
    return words;
}

int WholeReading(const std::string& text) {
    return std::atoi(text.c_str());
}

float FloatReading(const std::string& text) {
    return static_cast<float>(std::atof(text.c_str()));
}

ColourReading ReadColour(const std::string& text) {
    int r = 0, g = 0, b = 0, a = 0;
    const int wholeCount = std::sscanf(text.c_str(), "%d %d %d %d", &r, &g, &b, &a);
    const bool wholeRgb = IsByte(r) && IsByte(g) && IsByte(b);
    if (wholeCount == 3 && wholeRgb) {
        return {Packed(r, g, b, kOpaqueAlpha), true};
    }
    if (wholeCount == 4 && wholeRgb && IsByte(a)) {
        return {Packed(r, g, b, a), true};
    }
    float fr = 0.0f, fg = 0.0f, fb = 0.0f, fa = 0.0f;
    const int fractionCount = std::sscanf(text.c_str(), "%f %f %f %f", &fr, &fg, &fb, &fa);
    const bool fractionRgb = IsFraction(fr) && IsFraction(fg) && IsFraction(fb);
    if (fractionCount == 3 && fractionRgb) {
        return {orvalis::PackColour(FractionToByte(fr), FractionToByte(fg), FractionToByte(fb),
                                    kOpaqueAlpha),
                true};
    }
    if (fractionCount == 4 && fractionRgb && IsFraction(fa)) {
        return {orvalis::PackColour(FractionToByte(fr), FractionToByte(fg), FractionToByte(fb),
                                    FractionToByte(fa)),
                true};
    }
    return {static_cast<rgba_t>(WholeReading(text)), false};
}

}  // namespace setting_texts
