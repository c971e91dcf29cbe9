// The one UTF-8 rule that the loader applies to a configuration file and the settings
// check to the text it lints: how many bytes the sequence at an offset takes, 0 for none.
#include "settings_store.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

struct SequenceCase {
    const char* name;
    std::string bytes;
    std::size_t at;
    std::size_t length;  // 0: not well-formed UTF-8
};

TEST(SettingsStoreUtf8, SequenceLengthsAtTheEdgesOfEachForm) {
    const SequenceCase cases[] = {
        {"ASCII", "A", 0, 1},
        {"U+007F", "\x7F", 0, 1},
        {"U+0080, the first of two bytes", "\xC2\x80", 0, 2},
        {"U+07FF", "\xDF\xBF", 0, 2},
        {"an overlong NUL", "\xC0\x80", 0, 0},
        {"an overlong U+007F", "\xC1\xBF", 0, 0},
        {"U+0800, the first of three bytes", "\xE0\xA0\x80", 0, 3},
        {"an overlong U+07FF in three bytes", "\xE0\x9F\xBF", 0, 0},
        {"U+D7FF, below the surrogates", "\xED\x9F\xBF", 0, 3},
        {"U+D800, a surrogate", "\xED\xA0\x80", 0, 0},
        {"U+DFFF, a surrogate", "\xED\xBF\xBF", 0, 0},
        {"U+E000, above the surrogates", "\xEE\x80\x80", 0, 3},
        {"U+FFFF", "\xEF\xBF\xBF", 0, 3},
        {"U+10000, the first of four bytes", "\xF0\x90\x80\x80", 0, 4},
        {"an overlong U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", 0, 0},
        {"U+10FFFF, the last code point", "\xF4\x8F\xBF\xBF", 0, 4},
        {"U+110000, past the last", "\xF4\x90\x80\x80", 0, 0},
        {"a lead byte of no form", "\xF5\x80\x80\x80", 0, 0},
        {"a continuation byte alone", "\x80", 0, 0},
        {"a second byte that is no continuation", "\xC3(", 0, 0},
        {"a third byte that is no continuation", "\xE2\x82(", 0, 0},
        {"three bytes cut at the end", "\xE2\x82", 0, 0},
        {"four bytes cut at the end", "\xF0\x9F\x98", 0, 0},
        {"a sequence behind others", "ab\xE2\x82\xAC", 2, 3},
        {"a sequence cut by the end of the text after others", "ab\xE2\x82", 2, 0},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zarn_loader::Utf8SequenceLength(std::string_view(c.bytes), c.at), c.length);
    }
}

// A text is read as a view of its bytes: what follows the view's end is never taken as part
// of a sequence, so a line handed on its own is judged by its own bytes alone.
TEST(SettingsStoreUtf8, TheViewsEndCutsASequence) {
    const std::string text = "x\xE2\x82\xAC";
    EXPECT_EQ(zarn_loader::Utf8SequenceLength(std::string_view(text), 1), 3u);
    EXPECT_EQ(zarn_loader::Utf8SequenceLength(std::string_view(text).substr(0, 3), 1), 0u);
}

}  // namespace
