/*
 * Points the stderr descriptor at a temporary file, so that output written by other code in the
 * process is caught too, and later puts the descriptor back and passes the lines on. A non-null
 * held_ means that holding is on; Replay clears it, so a second call or the destructor after it
 * does nothing.
 */
#include "loader_messages.h"

#include <unistd.h>

#include <sstream>

namespace sim {
namespace {

constexpr const char* kReadMessage = "libZarn: cannot read configuration file ";

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a `to` that contains `from` does not loop
    // for ever.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

LoaderMessages::LoaderMessages() {
    // Text already buffered belongs to the real stderr and must leave before the descriptor moves.
    std::fflush(stderr);
    held_ = std::tmpfile();
    if (held_ == nullptr) {
        return;  // nothing held back: the messages go out as they come
    }
    savedStderr_ = dup(STDERR_FILENO);
    if (savedStderr_ < 0 || dup2(fileno(held_), STDERR_FILENO) < 0) {
        std::fclose(held_);
        held_ = nullptr;
    }
}

LoaderMessages::~LoaderMessages() {
    if (held_ != nullptr) {
        Replay("", "");
    }
}

void LoaderMessages::Replay(const std::string& copy, const std::string& file) {
    if (held_ == nullptr) {
        return;
    }
    // Flushed while the descriptor still leads to the temporary file, so that buffered text is
    // held like the rest.
    std::fflush(stderr);
    dup2(savedStderr_, STDERR_FILENO);
    close(savedStderr_);
    savedStderr_ = -1;
    std::string text;
    std::rewind(held_);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, held_)) > 0;) {
        text.append(buffer, got);
    }
    std::fclose(held_);
    held_ = nullptr;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // rfind from position 0 matches only at the start of the line.
        if (!copy.empty() && line.rfind(kReadMessage + copy, 0) == 0) {
            continue;
        }
        if (!copy.empty()) {
            ReplaceAll(line, copy, file);
        }
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace sim
