// Reading a setting's default text at compile time, so that the compiled-in values come
// from the public settings table. A text of another form does not compile.
#pragma once

#include <orvalis/colour.h>

#include <cstdint>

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

// "r g b a", whole numbers from 0 to 255.
consteval CRGBA ReadColour(const char* text) {
    std::uint8_t components[4] = {};
    int at = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && text[at++] != ' ') {
            throw "a default colour is four numbers apart by single spaces";
        }
        const unsigned component = ReadDigits(text, at);
        if (component > 255u) {
            throw "a default colour component lies beyond 255";
        }
        components[i] = static_cast<std::uint8_t>(component);
    }
    ExpectEnd(text, at);
    return {components[0], components[1], components[2], components[3]};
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
