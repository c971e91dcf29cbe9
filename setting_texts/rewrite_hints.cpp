/*
 * Guesses what a player meant by a text and spells it in an accepted form, or gives nothing when
 * no intent shows. The colour, switch and scale functions first strip a pair of quotes and call
 * themselves on the inside, then try their own patterns on unquoted text. An inside that needs no
 * further change is returned as it stands. The results are bare values; the words around them are
 * left to the caller.
 */
#include "setting_texts/rewrite_hints.h"

#include "setting_texts/text_forms.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace setting_texts {
namespace {

struct NamedColour {
    const char* name;
    const char* rewrite;
};

// Names are in lower case because ColourRewrite lowers the player's word before comparing.
constexpr std::array kColourNames = {
    NamedColour{"red", "255 0 0"},      NamedColour{"green", "0 255 0"},
    NamedColour{"blue", "0 0 255"},     NamedColour{"white", "255 255 255"},
    NamedColour{"black", "0 0 0"},      NamedColour{"yellow", "255 255 0"},
    NamedColour{"cyan", "0 255 255"},   NamedColour{"magenta", "255 0 255"},
    NamedColour{"orange", "255 165 0"}, NamedColour{"purple", "128 0 128"},
    NamedColour{"pink", "255 192 203"}, NamedColour{"grey", "128 128 128"},
    NamedColour{"gray", "128 128 128"},
};

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for a negative char, which a
    // non-ASCII byte can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Drops the spaces round a single word only. A text of several words comes back unchanged, so
// "light red" is not taken for "red".
std::string Trimmed(const std::string& text) {
    const auto words = SplitOnSpaces(text);
    return words.size() == 1 ? std::string(words[0]) : text;
}

bool IsHexDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// "#RRGGBB", "0xRRGGBB" and the same with alpha.
std::optional<std::string> HexRewrite(const std::string& text) {
    std::string_view digits = text;
    if (digits.starts_with('#')) {
        digits.remove_prefix(1);
    } else if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
    } else {
        return std::nullopt;
    }
    // The length check also keeps an empty or odd run of digits from the pairing loop, since
    // IsHexDigits is true for an empty text.
    if ((digits.size() != 6 && digits.size() != 8) || !IsHexDigits(digits)) {
        return std::nullopt;
    }
    std::string rewrite;
    // Each pair becomes one decimal number, in the order written: "#FF8000" gives "255 128 0", and
    // "#FF000080" gives "255 0 0 128".
    for (std::size_t at = 0; at < digits.size(); at += 2) {
        const std::string pair(digits.substr(at, 2));
        rewrite += (at == 0 ? "" : " ") + std::to_string(std::strtol(pair.c_str(), nullptr, 16));
    }
    return rewrite;
}

// "255,0,0" or "255;0;0": the numbers of a colour with another separator.
std::optional<std::string> SeparatedRewrite(const std::string& text) {
    std::string spaced = text;
    std::replace_if(
        spaced.begin(), spaced.end(), [](char c) { return c == ',' || c == ';'; }, ' ');
    // With no comma or semicolon replaced, this is not a separator problem and another hint has to
    // explain the text.
    if (spaced == text) {
        return std::nullopt;
    }
    const auto words = SplitOnSpaces(spaced);
    // Decimal commas are not mistaken for separators here: "0,5 0,5 0,5" splits into six words and
    // is refused.
    if (words.size() < 3 || words.size() > 4 ||
        !std::all_of(words.begin(), words.end(),
                     [](std::string_view w) { return IsWholeNumber(w) || IsDecimalNumber(w); })) {
        return std::nullopt;
    }
    std::string rewrite;
    for (std::string_view word : words) {
        // Joining the words anew leaves one space between numbers, so "255, 0, 0" also gives "255
        // 0 0".
        rewrite += (rewrite.empty() ? "" : " ") + std::string(word);
    }
    return rewrite;
}

// "\"255 0 0\"" or "'1'": quotes the store keeps as part of the text.
std::optional<std::string> Unquoted(const std::string& text) {
    for (const char quote : {'"', '\''}) {
        // The size check keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (text.size() >= 2 && text.front() == quote && text.back() == quote) {
            const std::string inner = text.substr(1, text.size() - 2);
            // The same quote again inside makes it unclear where the quoted value ends, so no hint
            // is given.
            return inner.find(quote) == std::string::npos ? std::optional<std::string>(inner)
                                                          : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ColourRewrite(const std::string& text) {
    if (auto inner = Unquoted(text)) {
        // The recursion also handles one kind of quote inside the other, and ends because each
        // step removes two characters.
        if (auto rewrite = ColourRewrite(*inner)) {
            return rewrite;
        }
        // Nothing inside needed rewriting, so removing the quotes is the whole hint, provided the
        // colour parse accepts what is left.
        return ReadColour(*inner).inAForm ? inner : std::nullopt;
    }
    const std::string word = Trimmed(text);
    if (auto hex = HexRewrite(word)) {
        return hex;
    }
    if (auto separated = SeparatedRewrite(text)) {
        return separated;
    }
    const std::string lower = Lower(word);
    for (const NamedColour& named : kColourNames) {
        if (lower == named.name) {
            return std::string(named.rewrite);
        }
    }
    return std::nullopt;
}

std::optional<std::string> SwitchRewrite(const std::string& text) {
    if (auto inner = Unquoted(text)) {
        if (auto rewrite = SwitchRewrite(*inner)) {
            return rewrite;
        }
        // Reached when the inside is no known word: '1' in quotes gives 1, while '2' in quotes
        // gives no hint.
        return *inner == "0" || *inner == "1" ? inner : std::nullopt;
    }
    const std::string lower = Lower(Trimmed(text));
    for (const char* on : {"true", "yes", "on", "enabled"}) {
        if (lower == on) {
            return std::string("1");
        }
    }
    for (const char* off : {"false", "no", "off", "disabled"}) {
        if (lower == off) {
            return std::string("0");
        }
    }
    return std::nullopt;
}

std::optional<std::string> ScaleRewrite(const std::string& text) {
    if (auto inner = Unquoted(text)) {
        // A quoted 0.5 is ready at once; a quoted "0,5" goes round again to have its comma
        // changed.
        return IsDecimalNumber(*inner) ? inner : ScaleRewrite(*inner);
    }
    std::string pointed = Trimmed(text);
    const auto comma = pointed.find(',');
    // Exactly one comma can be a decimal comma; "1,000,5" is left alone.
    if (comma == std::string::npos || pointed.find(',', comma + 1) != std::string::npos) {
        return std::nullopt;
    }
    pointed[comma] = '.';
    // Checked after the change, so "a,5" does not become a hint.
    return IsDecimalNumber(pointed) ? std::optional<std::string>(pointed) : std::nullopt;
}

std::optional<std::string> WholeRewrite(const std::string& text) {
    const auto inner = Unquoted(text);
    return inner && IsWholeNumber(*inner) ? inner : std::nullopt;
}

}  // namespace setting_texts
