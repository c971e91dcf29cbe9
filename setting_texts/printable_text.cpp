/*
 * Turns arbitrary bytes into text fit for display, in one pass from left to right. Printable sorts
 * what it meets into controls to escape, plain ASCII to copy, and possible UTF-8 sequences, which
 * SequenceLength must confirm before they are copied whole. Quoted puts quotes round that result.
 */
#include "setting_texts/printable_text.h"

#include <cstdio>

namespace setting_texts {
namespace {

constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kC1Lead = 0xC2;  // U+0080 to U+009F are C2 80 to C2 9F in UTF-8
constexpr unsigned char kC1Last = 0x9F;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    // A place past the end reads as 0, which lies in no continuation range, so a sequence cut
    // short by the end of the text fails the checks below.
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
    };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char least = 0x80, most = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0, a second byte below A0 would be an overlong form; after ED, one above 9F would
        // be a surrogate.
        least = lead == 0xE0 ? 0xA0 : 0x80;
        most = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 needs at least 90 to rule out overlong forms, and F4 at most 8F to stay within
        // U+10FFFF.
        least = lead == 0xF0 ? 0x90 : 0x80;
        most = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(1) < least || byte(1) > most) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(byte(i))) {
            return 0;
        }
    }
    return length;
}

void AppendEscaped(std::string& out, unsigned char byte) {
    // Room for the backslash, the x, two digits and the NUL.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    out += escaped;
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\t' || byte == '\r' || byte == '\n') {
            out += byte == '\t' ? "\\t" : byte == '\r' ? "\\r" : "\\n";
            ++at;
            continue;
        }
        if (byte < 0x20 || byte == kDelete) {
            AppendEscaped(out, byte);
            ++at;
            continue;
        }
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++at;
            continue;
        }
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) {
            // Only one byte is consumed, so the next is judged afresh: E2 followed by an opening
            // bracket gives \xE2 and then the bracket itself.
            AppendEscaped(out, byte);
            ++at;
            continue;
        }
        const auto second = static_cast<unsigned char>(text[at + 1]);
        if (byte == kC1Lead && second <= kC1Last) {
            AppendEscaped(out, byte);
            AppendEscaped(out, second);
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return out;
}

std::string Quoted(std::string_view text) {
    const char quote = text.find('"') == std::string_view::npos ? '"' : '\'';
    return quote + Printable(text) + quote;
}

}  // namespace setting_texts
