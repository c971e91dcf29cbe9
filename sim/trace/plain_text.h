// Small text helpers that the explanation and the option terms share.
#pragma once

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

namespace sim {

// printf-style, for short texts.
template <typename... Values>
std::string Format(const char* format, Values... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The text as a whole number from 0 to `most`, nothing else in it; null otherwise.
inline std::optional<int> WholeNumberUpTo(const std::string& text, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > most) {
        return std::nullopt;
    }
    return value;
}

}  // namespace sim
