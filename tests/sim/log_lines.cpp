/*
 * Splits captured stderr text into lines and keeps, in their order, those that ParseLogLine
 * accepts; the result can then be narrowed to one exact tag.
 */
#include "log_lines.h"

#include "log_line_format.h"

#include <sstream>
#include <utility>

std::vector<LogLine> LogLines(const std::string& err) {
    std::vector<LogLine> lines;
    std::istringstream in(err);
    std::string text;
    while (std::getline(in, text)) {
        if (auto parts = ParseLogLine(text)) {
            // The parts are dropped after this iteration, so they can be moved from.
            lines.push_back({std::move(parts->tag), parts->priority, std::move(parts->text)});
        }
    }
    return lines;
}

std::vector<LogLine> Tagged(const std::vector<LogLine>& lines, const std::string& tag) {
    std::vector<LogLine> tagged;
    for (const LogLine& line : lines) {
        if (line.tag == tag) {
            tagged.push_back(line);
        }
    }
    return tagged;
}
