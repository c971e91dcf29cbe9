// A fuzz input read as lines of text. Each line lives in a heap block of exactly its
// length and a NUL, so that reading past a text's end is an AddressSanitizer report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace fuzz {

class InputLines {
public:
    // Lines end at '\n'; a NUL byte inside a line ends its text early, as in C.
    InputLines(const std::uint8_t* data, std::size_t size);

    std::size_t Count() const { return lines_.size(); }
    // The empty text for a line the input does not have.
    const char* Line(std::size_t index) const;

private:
    std::vector<std::unique_ptr<char[]>> lines_;
};

}  // namespace fuzz
