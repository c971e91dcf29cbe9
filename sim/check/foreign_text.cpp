/*
 * Turns the bytes of a UTF-16 or UTF-32 text into UTF-8. The encoding is first reduced to a unit
 * size and a byte order. The loop in DecodedAsUtf8 then reads unit after unit, joins UTF-16
 * surrogate pairs into one code point and appends each code point to the result. One malformed
 * unit gives up the whole text, so a caller does not get half of it.
 */
#include "foreign_text.h"

#include <cstdint>

namespace sim {
namespace {

using zarn_loader::ForeignEncoding;

constexpr std::uint32_t kLargestCodePoint = 0x10FFFF;
constexpr std::uint32_t kFirstSurrogate = 0xD800;
constexpr std::uint32_t kFirstLowSurrogate = 0xDC00;
constexpr std::uint32_t kLastSurrogate = 0xDFFF;

// Zero bytes means there is nothing to decode; DecodedAsUtf8 tests for it before it divides by the
// size.
struct Unit {
    std::size_t bytes;
    bool bigEndian;
};

Unit UnitOf(ForeignEncoding encoding) {
    switch (encoding) {
        case ForeignEncoding::kUtf16LittleEndian:
            return {2, false};
        case ForeignEncoding::kUtf16BigEndian:
            return {2, true};
        case ForeignEncoding::kUtf32LittleEndian:
            return {4, false};
        case ForeignEncoding::kUtf32BigEndian:
            return {4, true};
        case ForeignEncoding::kNone:
            break;
    }
    return {0, false};
}

// Takes the most significant byte first, whatever the order in the file: little-endian 41 00 is
// read from index 1 down to 0 and gives 0x0041. The caller makes sure that a whole unit lies at
// `at`.
std::uint32_t ReadUnit(const std::string& bytes, std::size_t at, Unit unit) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < unit.bytes; ++i) {
        const auto byte =
            static_cast<unsigned char>(bytes[at + (unit.bigEndian ? i : unit.bytes - 1 - i)]);
        value = value << 8 | byte;
    }
    return value;
}

// The code's size picks one to four bytes: 0x20AC falls in the third range and becomes E2 82 AC.
// Surrogates and too large codes must be refused before the call.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsSurrogate(std::uint32_t code) {
    return code >= kFirstSurrogate && code <= kLastSurrogate;
}

}  // namespace

std::optional<std::string> DecodedAsUtf8(const std::string& bytes, ForeignEncoding encoding) {
    const Unit unit = UnitOf(encoding);
    // Whole units only, so that ReadUnit stays within the text in the loop below.
    if (unit.bytes == 0 || bytes.size() % unit.bytes != 0) {
        return std::nullopt;
    }
    std::string out;
    // The first unit is the byte-order mark.
    for (std::size_t at = unit.bytes; at < bytes.size(); at += unit.bytes) {
        std::uint32_t code = ReadUnit(bytes, at, unit);
        if (unit.bytes == 2 && code >= kFirstSurrogate && code < kFirstLowSurrogate) {
            at += unit.bytes;
            if (at >= bytes.size()) {
                return std::nullopt;
            }
            const std::uint32_t low = ReadUnit(bytes, at, unit);
            if (low < kFirstLowSurrogate || low > kLastSurrogate) {
                return std::nullopt;
            }
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600.
            code = 0x10000 + ((code - kFirstSurrogate) << 10) + (low - kFirstLowSurrogate);
        } else if (IsSurrogate(code) || code > kLargestCodePoint) {
            return std::nullopt;
        }
        AppendUtf8(out, code);
    }
    return out;
}

}  // namespace sim
