// The forms a setting's text can take, and what the C library's readers make of a text:
// the plug-in reads every value with them.
#pragma once

#include <orvalis/colour.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace setting_texts {

// Digits with an optional sign, nothing else.
bool IsWholeNumber(std::string_view text);
// A decimal number as players write one: digits with an optional sign, point and
// exponent; no "nan", "inf" or hexadecimal.
bool IsDecimalNumber(std::string_view text);
std::vector<std::string_view> SplitOnSpaces(std::string_view text);

// atoi and atof as the device's C library gives them.
int WholeReading(const std::string& text);
float FloatReading(const std::string& text);

// The colour the plug-in's colour parse gives: three or four whole numbers 0 to 255, or
// fractions 0 to 1; any other text packs its first whole number as the colour.
struct ColourReading {
    rgba_t colour;
    bool inAForm;  // the whole-number or fraction form was taken
};
ColourReading ReadColour(const std::string& text);

}  // namespace setting_texts
