#include "log_lines.h"

#include <regex>
#include <sstream>

std::vector<LogLine> LogLines(const std::string& err) {
    static const std::regex line(R"(^(.+?) ([VDIWEF]) \d\d-\d\d \d\d:\d\d:\d\d +\d+ +\d+ (.*)$)");
    std::vector<LogLine> lines;
    std::istringstream in(err);
    std::string text;
    std::smatch match;
    while (std::getline(in, text)) {
        if (std::regex_match(text, match, line)) {
            lines.push_back({match[1], match[2].str()[0], match[3]});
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
