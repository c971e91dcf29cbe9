// The identity record's constructor over fuzzed texts.
//
// Input: lines, in order the identifier, the display name, the version and the author;
// a missing line is the empty text. Each record is built twice on zero-filled storage:
// from the whole texts, and from copies cut to what the record keeps, in blocks with no
// NUL, so that reading beyond a field's limit is an AddressSanitizer report.
#include <orvalis/mod_info.h>

#include "fuzz_check.h"
#include "input_lines.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

using fuzz::Require;

enum Line : std::size_t { kIdentifier, kName, kVersion, kAuthor };

struct ZeroedModInfo {
    ZeroedModInfo(const char* identifier, const char* name, const char* version, const char* author)
        : info(new (storage) ModInfo(identifier, name, version, author)) {}

    alignas(ModInfo) unsigned char storage[sizeof(ModInfo)] = {};
    const ModInfo* info;
};

// A text of at least the limit is kept as its first limit bytes with no NUL behind them;
// a shorter one as it is, with its NUL.
class BoundedText {
public:
    BoundedText(const char* text, std::size_t limit) {
        const std::size_t length = strnlen(text, limit);
        const std::size_t blockSize = length < limit ? length + 1 : limit;
        block_ = std::make_unique<char[]>(blockSize);
        std::memcpy(block_.get(), text, blockSize);
    }

    const char* Text() const { return block_.get(); }

private:
    std::unique_ptr<char[]> block_;
};

template <std::size_t FieldSize>
constexpr std::size_t KeptChars(const char (&)[FieldSize]) {
    return FieldSize - 1;
}

template <std::size_t FieldSize>
void CheckKept(const char (&field)[FieldSize], const char* text) {
    Require(field[FieldSize - 1] == '\0', "every text field ends in NUL");
    Require(std::strncmp(field, text, FieldSize - 1) == 0,
            "a field holds its text's first characters");
}

// ASCII capitals lowered, every other byte as it is, cut where the field cuts.
template <std::size_t FieldSize>
bool HoldsLowered(const char (&field)[FieldSize], const char* text) {
    for (std::size_t i = 0; i < FieldSize - 1; ++i) {
        const char expected =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] | 0x20) : text[i];
        if (field[i] != expected) {
            return false;
        }
        if (expected == '\0') {
            return true;
        }
    }
    return field[FieldSize - 1] == '\0';
}

// What sscanf's %hu and atoi could take as the start of a number.
bool MayStartNumber(char first) {
    return (first >= '0' && first <= '9') || std::strchr(" \t\n\v\f\r+-", first) != nullptr;
}

void CheckRecord(const ModInfo& info, const fuzz::InputLines& lines) {
    Require(HoldsLowered(info.szIdentifier, lines.Line(kIdentifier)),
            "the identifier is kept with its ASCII capitals lowered");
    CheckKept(info.szName, lines.Line(kName));
    CheckKept(info.szVersion, lines.Line(kVersion));
    CheckKept(info.szAuthor, lines.Line(kAuthor));
    if (!MayStartNumber(info.szVersion[0])) {
        Require(info.nMajor == 0 && info.nMinor == 0 && info.nRevision == 0 && info.nBuild == 0,
                "a version that begins with no number gives 0.0.0.0");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::InputLines lines(data, size);
    const ZeroedModInfo whole(lines.Line(kIdentifier), lines.Line(kName), lines.Line(kVersion),
                              lines.Line(kAuthor));
    CheckRecord(*whole.info, lines);

    const ModInfo& record = *whole.info;
    const BoundedText identifier(lines.Line(kIdentifier), KeptChars(record.szIdentifier));
    const BoundedText name(lines.Line(kName), KeptChars(record.szName));
    const BoundedText version(lines.Line(kVersion), KeptChars(record.szVersion));
    const BoundedText author(lines.Line(kAuthor), KeptChars(record.szAuthor));
    const ZeroedModInfo bounded(identifier.Text(), name.Text(), version.Text(), author.Text());
    Require(std::memcmp(whole.storage, bounded.storage, sizeof(ModInfo)) == 0,
            "the record depends only on the characters each field keeps");
    return 0;
}
