/*
 * Splits the input at each '\n' into separately allocated, NUL-terminated copies, kept in order
 * and handed out by index.
 */
#include "input_lines.h"

#include <algorithm>
#include <cstring>

namespace fuzz {
namespace {

std::unique_ptr<char[]> ExactCopy(const std::uint8_t* begin, const std::uint8_t* end) {
    const auto length = static_cast<std::size_t>(end - begin);
    auto text = std::make_unique<char[]>(length + 1);
    std::memcpy(text.get(), begin, length);
    text[length] = '\0';
    return text;
}

}  // namespace

InputLines::InputLines(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* const end = data + size;
    const std::uint8_t* begin = data;
    // A final '\n' adds no empty line after it: "a\n\nb\n" gives "a", "" and "b", and empty input
    // gives no lines.
    while (begin != end) {
        const std::uint8_t* lineEnd = std::find(begin, end, '\n');
        lines_.push_back(ExactCopy(begin, lineEnd));
        begin = lineEnd == end ? end : lineEnd + 1;
    }
}

const char* InputLines::Line(std::size_t index) const {
    return index < lines_.size() ? lines_[index].get() : "";
}

}  // namespace fuzz
