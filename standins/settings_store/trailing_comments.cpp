/*
 * Finds the comment block that ends a text and joins such a block to another text.
 * TrailingComments has Lines sort the text into blank, comment and other lines, then walks back
 * from the last one until it meets other content or the file's opening comment.
 */
#include "trailing_comments.h"

#include <vector>

namespace zarn_loader {
namespace {

enum class LineKind { kBlank, kComment, kOther };

struct Line {
    std::size_t begin;
    LineKind kind;
};

bool IsCommentMark(char c) {
    return c == ';' || c == '#';
}

std::vector<Line> Lines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::size_t first = text.find_first_not_of(" \t\r", begin);
        LineKind kind = LineKind::kOther;
        // The searched set lacks '\n', so on a blank line the search stops at the line's own end.
        if (first == std::string::npos || first >= end) {
            kind = LineKind::kBlank;
        } else if (IsCommentMark(text[first])) {
            kind = LineKind::kComment;
        }
        lines.push_back(Line{begin, kind});
        begin = end + 1;
    }
    return lines;
}

// SimpleIni keeps the comment lines that open the file (marked in column 1) as the file's
// own comment, whatever follows them.
std::size_t FileCommentLines(const std::string& text, const std::vector<Line>& lines) {
    std::size_t count = 0;
    while (count < lines.size() && IsCommentMark(text[lines[count].begin])) {
        ++count;
    }
    return count;
}

}  // namespace

std::string TrailingComments(const std::string& text) {
    const std::vector<Line> lines = Lines(text);
    const std::size_t kept = FileCommentLines(text, lines);
    // Starts at the end, so without comments the block is empty. For "a=1\n;x\n\n;y" it moves to
    // 8, passes the blank line, moves to 4 and stops at "a=1".
    std::size_t blockBegin = text.size();
    for (std::size_t i = lines.size(); i > kept; --i) {
        const Line& line = lines[i - 1];
        if (line.kind == LineKind::kOther) {
            break;
        }
        if (line.kind == LineKind::kComment) {
            blockBegin = line.begin;
        }
    }
    std::string block = text.substr(blockBegin);
    if (!block.empty() && block.back() != '\n') {
        block += '\n';
    }
    return block;
}

std::string WithTrailingComments(std::string saved, const std::string& comments) {
    if (comments.empty()) {
        return saved;
    }
    if (!saved.empty() && saved.back() != '\n') {
        saved += '\n';
    }
    // The extra newline sets the block apart: "a=1" and ";x\n" give "a=1\n\n;x\n".
    return saved + "\n" + comments;
}

}  // namespace zarn_loader
