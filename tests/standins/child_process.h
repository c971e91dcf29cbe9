// Runs a piece of a test in a forked child, so that what it changes for good (a hook,
// a loaded plug-in, a resource limit) stays out of the other tests. Fork without exec:
// under an emulator the child keeps running in the same emulator.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

// The child's result, or nothing when the child did not finish normally.
template <typename Result>
std::optional<Result> RunInChild(const std::function<Result()>& body) {
    static_assert(std::is_trivially_copyable_v<Result>);
    int channel[2];
    if (pipe(channel) != 0) {
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const Result result = body();
        const bool sent =
            write(channel[1], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    Result result;
    std::size_t got = 0;
    while (child > 0 && got < sizeof result) {
        const ssize_t n =
            read(channel[0], reinterpret_cast<char*>(&result) + got, sizeof result - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    close(channel[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || got != sizeof result) {
        return std::nullopt;
    }
    return result;
}

// A text a child can hand back inside its result.
template <std::size_t Size>
struct FixedText {
    char text[Size] = {};

    void Set(const std::string& value) { std::strncpy(text, value.c_str(), Size - 1); }
};
