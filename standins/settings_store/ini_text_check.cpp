/*
 * Decides whether a text is UTF-8 whose section headers close on their own line, and explains the
 * first problem it meets. WhyNotAnIniText looks for foreign byte-order marks, skips a UTF-8 one
 * and hands the rest line by line to WhyNotTheLine. That function steps through the bytes with
 * Utf8SequenceLength before it looks at brackets. The work is done on views into the caller's
 * text, which must stay unchanged meanwhile.
 */
#include "ini_text_check.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace zarn_loader {
namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

struct ForeignMark {
    std::string_view bytes;
    ForeignEncoding encoding;
};
// UTF-32 first: its little-endian mark begins with UTF-16's.
constexpr std::array<ForeignMark, 4> kForeignMarks{{
    {std::string_view("\xFF\xFE\x00\x00", 4), ForeignEncoding::kUtf32LittleEndian},
    {std::string_view("\x00\x00\xFE\xFF", 4), ForeignEncoding::kUtf32BigEndian},
    {std::string_view("\xFF\xFE", 2), ForeignEncoding::kUtf16LittleEndian},
    {std::string_view("\xFE\xFF", 2), ForeignEncoding::kUtf16BigEndian},
}};

constexpr const char* kSaveAsUtf8 =
    "save it as UTF-8 (in the editor's \"Save as\", encoding UTF-8)";

std::string OnLine(std::size_t line, const char* what) {
    return "line " + std::to_string(line) + " " + what;
}

std::optional<TextRefusal> WhyNotTheLine(std::string_view line, std::size_t number) {
    std::size_t at = 0;
    while (at < line.size()) {
        // Tested on its own because NUL is valid UTF-8: Utf8SequenceLength would accept it with
        // length 1.
        if (line[at] == '\0') {
            return TextRefusal{OnLine(number, "holds a NUL byte"),
                               "delete the NUL byte on line " + std::to_string(number) +
                                   ", or save the file anew as plain UTF-8 text"};
        }
        const std::size_t length = Utf8SequenceLength(line, at);
        if (length == 0) {
            return TextRefusal{OnLine(number, "holds bytes that are not UTF-8"), kSaveAsUtf8};
        }
        at += length;
    }
    // SimpleIni ends a line at a carriage return too.
    for (std::string_view rest = line; !rest.empty();) {
        const std::size_t end = rest.find('\r');
        const std::string_view piece = rest.substr(0, end);
        const std::size_t first = piece.find_first_not_of(" \t");
        // Only a bracket that comes first after blanks opens a section, so "key=[1" passes.
        if (first != std::string_view::npos && piece[first] == '[' &&
            piece.find(']', first) == std::string_view::npos) {
            return TextRefusal{
                OnLine(number, "opens a section without its closing bracket"),
                "close the section header on line " + std::to_string(number) + " with ]"};
        }
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return std::nullopt;
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    // Gives 0 past the end of the text. As 0 is no continuation byte, a sequence cut short fails
    // the range checks below without a length test of its own.
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char secondLeast = 0x80;
    unsigned char secondMost = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms of characters below
    // 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte's range narrows for two leads: E0 9F BF would be U+07FF, which fits in
        // two bytes, and ED A0 80 would be the surrogate U+D800.
        secondLeast = lead == 0xE0 ? 0xA0 : 0x80;
        secondMost = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 90 80 80 is U+10000, the first character that needs four bytes, and F4 8F BF BF is
        // U+10FFFF, the last one there is.
        secondLeast = lead == 0xF0 ? 0x90 : 0x80;
        secondMost = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(1) < secondLeast || byte(1) > secondMost) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(byte(i))) {
            return 0;
        }
    }
    return length;
}

const char* EncodingName(ForeignEncoding encoding) {
    switch (encoding) {
        case ForeignEncoding::kNone:
            return "UTF-8";
        case ForeignEncoding::kUtf16LittleEndian:
            return "UTF-16 (little-endian)";
        case ForeignEncoding::kUtf16BigEndian:
            return "UTF-16 (big-endian)";
        case ForeignEncoding::kUtf32LittleEndian:
            return "UTF-32 (little-endian)";
        case ForeignEncoding::kUtf32BigEndian:
            return "UTF-32 (big-endian)";
    }
    return "?";
}

std::optional<TextRefusal> WhyNotAnIniText(const std::string& text) {
    for (const ForeignMark& mark : kForeignMarks) {
        // substr shortens itself to the text, so a text shorter than the mark simply compares
        // unequal.
        if (std::string_view(text).substr(0, mark.bytes.size()) == mark.bytes) {
            return TextRefusal{std::string("it is ") + EncodingName(mark.encoding) +
                                   ", by its byte-order mark, not UTF-8",
                               kSaveAsUtf8, mark.encoding};
        }
    }
    std::string_view rest(text);
    if (rest.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        rest.remove_prefix(kUtf8Mark.size());
    }
    // Numbers count '\n' only, from 1; pieces split at a carriage return share their line's
    // number.
    for (std::size_t number = 1; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        if (auto why = WhyNotTheLine(line, number)) {
            return why;
        }
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return std::nullopt;
}

}  // namespace zarn_loader
