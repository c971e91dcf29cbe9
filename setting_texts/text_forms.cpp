/*
 * Recognises and converts the text forms a setting may take: whole numbers, decimal numbers,
 * space-separated words and colours. The two Is functions judge the whole text, sign included, and
 * convert nothing; the Reading functions convert with atoi and atof and judge nothing. A caller
 * that needs both calls both.
 */
#include "setting_texts/text_forms.h"

#include <orvalis/colour.h>
#include <orvalis/colour_text.h>

#include <cctype>
#include <cstdlib>
#include <optional>

namespace setting_texts {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSpace(char c) {
    // isspace is undefined for a negative char, so bytes above 127 are cast first.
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

}  // namespace

bool IsWholeNumber(std::string_view text) {
    const std::size_t start = SkipSign(text);
    // The first test refuses "" and a lone sign, where no digit follows.
    return start < text.size() && SkipDigits(text, start) == text.size();
}

bool IsDecimalNumber(std::string_view text) {
    std::size_t at = SkipSign(text);
    const std::size_t integerEnd = SkipDigits(text, at);
    bool digits = integerEnd > at;
    at = integerEnd;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionEnd = SkipDigits(text, at + 1);
        // One side of the point is enough: "5." and ".5" pass, "." does not.
        digits = digits || fractionEnd > at + 1;
        at = fractionEnd;
    }
    if (!digits) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const std::size_t exponentStart = at + 1 + SkipSign(text.substr(at + 1));
        const std::size_t exponentEnd = SkipDigits(text, exponentStart);
        // An e needs digits after it: for "1e+" both positions are 3.
        if (exponentEnd == exponentStart) {
            return false;
        }
        at = exponentEnd;
    }
    return at == text.size();
}

// The words are views into text and last no longer than its storage; runs of spaces give no empty
// words.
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
    if (const std::optional<rgba_t> colour = orvalis::ReadColourText(text.c_str())) {
        return {*colour, true};
    }
    // The plug-in's entry keeps what its text's atoi gave.
    return {static_cast<rgba_t>(WholeReading(text)), false};
}

}  // namespace setting_texts
