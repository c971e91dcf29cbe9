// Runs a piece of a test in a forked child, so that what it changes for good (a loaded
// plug-in that reads its settings once, a hook, a resource limit) stays out of the other
// tests. Fork without exec: under the AArch64 emulator the child keeps running in it.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

// A test body with its own checks: the child's failures fail the test.
template <typename Body>
void RunInChild(Body body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1) << "fork failed";
    if (child == 0) {
        body();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed (see its output above)";
}

// A body that hands back what it found: the child's result, or nothing when the child
// did not finish normally.
template <typename Result, typename Body>
std::optional<Result> RunInChild(Body body) {
    static_assert(std::is_trivially_copyable_v<Result>);
    int channel[2];
    if (pipe(channel) != 0) {
        return std::nullopt;
    }
    std::fflush(nullptr);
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
