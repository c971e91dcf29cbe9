// One line of the stand-in Android log, "TAG P MM-DD HH:MM:SS PID TID TEXT" with the two
// numbers padded by spaces, taken apart by hand: std::regex costs seconds to compile.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct LogLineParts {
    std::string tag;
    char priority;  // V, D, I, W, E or F
    std::string text;
};

namespace log_line_format {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where the text begins when a stamp starts with the space at `at`, else nothing.
inline std::optional<std::size_t> TextAfterStamp(std::string_view line, std::size_t at) {
    constexpr std::string_view kStamp = " P 00-00 00:00:00";  // P a priority, 0 a digit
    if (line.size() - at < kStamp.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kStamp.size(); ++i) {
        const char got = line[at + i];
        const bool matches = kStamp[i] == 'P'
                                 ? std::string_view("VDIWEF").find(got) != std::string_view::npos
                             : kStamp[i] == '0' ? IsDigit(got)
                                                : got == kStamp[i];
        if (!matches) {
            return std::nullopt;
        }
    }
    at += kStamp.size();
    for (int number = 0; number < 2; ++number) {  // the process and the thread
        const std::size_t spaces = at;
        while (at < line.size() && line[at] == ' ') {
            ++at;
        }
        const std::size_t digits = at;
        while (at < line.size() && IsDigit(line[at])) {
            ++at;
        }
        if (spaces == digits || digits == at) {
            return std::nullopt;
        }
    }
    if (at >= line.size() || line[at] != ' ') {
        return std::nullopt;
    }
    return at + 1;
}

}  // namespace log_line_format

// The parts of a log line; nothing for any other line. The tag ends at the first space
// that a stamp follows.
inline std::optional<LogLineParts> ParseLogLine(std::string_view line) {
    for (std::size_t at = 1; at < line.size(); ++at) {
        if (line[at] != ' ') {
            continue;
        }
        if (const auto text = log_line_format::TextAfterStamp(line, at)) {
            return LogLineParts{std::string(line.substr(0, at)), line[at + 1],
                                std::string(line.substr(*text))};
        }
    }
    return std::nullopt;
}
