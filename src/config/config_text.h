// The text forms of configuration values, how long their texts may grow, and the one way
// texts are cut. Entries and the store share them so a default reads back as it was set.
#pragma once

#include <orvalis/colour.h>
#include <orvalis/config.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace config_text {

// A section or key keeps 63 characters and its NUL.
inline constexpr std::size_t kNameMaxChars = sizeof(ConfigEntry::szSection) - 1;
static_assert(sizeof(ConfigEntry::szKey) == sizeof(ConfigEntry::szSection));

// A value keeps 382 characters: the NUL after them and the field's last byte are both NUL.
inline constexpr std::size_t kValueMaxChars = sizeof(ConfigEntry::szValue) - 2;

// A default text may fill its field up to the NUL in the last byte.
inline constexpr std::size_t kDefaultMaxChars = sizeof(ConfigEntry::szDefaultValue) - 1;

// Copies at most maxChars characters of text, then a NUL; field holds maxChars + 1 bytes.
// Reads no further than maxChars, so a longer text needs no terminator within reach.
inline void CopyCut(char* field, const char* text, std::size_t maxChars) {
    const std::size_t length = strnlen(text, maxChars);
    std::memmove(field, text, length);  // the text may be the field itself
    field[length] = '\0';
}

inline void FormatInt(char* out, std::size_t size, int value) {
    std::snprintf(out, size, "%d", value);
}

inline void FormatFloat(char* out, std::size_t size, float value) {
    std::snprintf(out, size, "%f", static_cast<double>(value));
}

inline void FormatBool(char* out, std::size_t size, bool value) {
    std::snprintf(out, size, "%s", value ? "1" : "0");
}

inline void FormatWholeColour(char* out, std::size_t size, rgba_t colour) {
    const CRGBA c = orvalis::UnpackColour(colour);
    std::snprintf(out, size, "%d %d %d %d", c.r, c.g, c.b, c.a);
}

}  // namespace config_text
