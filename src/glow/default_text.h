// Reading a setting's default text at compile time, so that the compiled-in values come
// from the public settings table. A text of another form does not compile.
#pragma once

#include <orvalis/colour.h>
#include <orvalis/colour_text.h>

#include <cstdint>
#include <optional>

namespace default_text {

consteval bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The whole number at text[at], at least one digit; `at` ends behind it.
consteval unsigned ReadDigits(const char* text, int& at) {
    if (!IsDigit(text[at])) {
        throw "a default text holds a number of another form";
    }
    unsigned value = 0;
    for (; IsDigit(text[at]); ++at) {
        value = value * 10u + static_cast<unsigned>(text[at] - '0');
    }
    return value;
}

consteval void ExpectEnd(const char* text, int at) {
    if (text[at] != '\0') {
        throw "a default text goes on behind its value";
    }
}

consteval int ReadWhole(const char* text) {
    int at = 0;
    const unsigned value = ReadDigits(text, at);
    ExpectEnd(text, at);
    return static_cast<int>(value);
}

// "r g b a", whole numbers, read by the rule the plug-in reads every colour text by; one it
// would not take as such does not compile.
consteval CRGBA ReadColour(const char* text) {
    orvalis::WholeColourScan scan;
    int at = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && text[at++] != ' ') {
            throw "a default colour is four numbers apart by single spaces";
        }
        scan.components[i] = static_cast<int>(ReadDigits(text, at));
    }
    ExpectEnd(text, at);
    scan.count = 4;
    const std::optional<rgba_t> colour = orvalis::ColourFromScans(
        [scan] { return scan; }, [] { return orvalis::FractionColourScan{}; });
    if (!colour) {
        throw "a default colour component lies beyond 255";
    }
    return orvalis::UnpackColour(*colour);
}

// "w.ffffff" as "%f" writes it. Exact for a value a float holds, such as 1.000000; the
// first start writes the value back, so a text it does not reproduce shows in the tests.
consteval float ReadDecimal(const char* text) {
    int at = 0;
    const unsigned whole = ReadDigits(text, at);
    if (text[at++] != '.') {
        throw "a default decimal is written with its point";
    }
    const int fractionStart = at;
    const unsigned fraction = ReadDigits(text, at);
    double scale = 1.0;
    for (int i = fractionStart; i < at; ++i) {
        scale *= 10.0;
    }
    ExpectEnd(text, at);
    return static_cast<float>((static_cast<double>(whole) * scale + static_cast<double>(fraction)) /
                              scale);
}

}  // namespace default_text
