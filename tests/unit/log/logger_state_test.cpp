/*
 * Checks the logger's state: how it starts, how its tag and output switch change, and what the
 * callbacks can see at that moment. The callbacks carry no context argument, so they read the
 * logger through a global pointer that the fixture sets, and they append what they saw to global
 * lists. Comparing those snapshots with the final state shows whether a callback ran before or
 * after the change. Lines printed afterwards confirm that the new state is the one used for
 * output.
 */
#include <orvalis/logger.h>

#include "log_recorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The addresses are kept to test which buffers were passed. The texts are copied, since the
// logger's own buffer is overwritten once the callback returns.
struct TagChange {
    const char* oldTagAddress;
    std::string tagWhileRunning;
    const char* newTagAddress;
    std::string newTag;
};

struct Toggle {
    bool argument;
    bool switchWhileRunning;
};

// The callbacks are plain function pointers: they reach the logger under test here.
const Logger* g_observed = nullptr;
std::vector<TagChange> g_tagChanges;
std::vector<Toggle> g_toggles;

void RecordTagChange(const char* oldTag, const char* newTag) {
    // Reads the field during the callback, so the snapshot holds the old tag only if the logger
    // calls back before it writes.
    g_tagChanges.push_back({oldTag, g_observed->szTag, newTag, newTag});
}

void RecordToggle(bool enabled) {
    // Stores the argument and the switch side by side; they agree only if the switch was set
    // before the call.
    g_toggles.push_back({enabled, g_observed->bOutputEnabled});
}

class LoggerStateTest : public testing::Test {
protected:
    void SetUp() override {
        // Must be set before a test triggers a callback, because both recorders dereference it
        // without a check.
        g_observed = &log_;
        g_tagChanges.clear();
        g_toggles.clear();
        ClearRecordedLines();
    }

    // The logger is destroyed with the fixture, so the pointer must not outlive it.
    void TearDown() override { g_observed = nullptr; }

    Logger log_;
};

// A logger as it starts: one built over storage full of 0xAB, so that a byte the
// constructor leaves unset shows, and the library's own.
struct FreshLogger {
    const char* name;
    // Holds a function and not a logger, so the object is built or fetched when the test runs and
    // not while the table is initialized.
    Logger* (*get)();
};

void PrintTo(const FreshLogger& fresh, std::ostream* out) {
    *out << fresh.name;
}

// Static storage keeps the returned logger valid after the function that builds it has ended.
alignas(Logger) unsigned char g_dirtyStorage[sizeof(Logger)];

Logger* BuiltOverDirtyStorage() {
    std::memset(g_dirtyStorage, 0xAB, sizeof(g_dirtyStorage));
    return new (g_dirtyStorage) Logger();
}

// This logger is shared by the whole program, so its row passes only while no earlier test has
// left it changed.
Logger* LibraryLogger() {
    return logger;
}

const FreshLogger kFreshLoggers[] = {
    {"BuiltOverDirtyStorage", &BuiltOverDirtyStorage},
    {"LibraryLogger", &LibraryLogger},
};

class FreshLoggerTest : public testing::TestWithParam<FreshLogger> {
protected:
    void SetUp() override { ClearRecordedLines(); }
};

TEST_P(FreshLoggerTest, StartsUnderZarnModWithOutputOnAndNoCallbacks) {
    Logger* fresh = GetParam().get();
    ASSERT_NE(fresh, nullptr);

    // The whole 31-byte field: the text, then NUL in every byte after it.
    const std::string expectedField = std::string("Zarn Mod") + std::string(23, '\0');
    // Passing the size keeps the NULs in the string, so leftover 0xAB bytes would make it differ.
    EXPECT_EQ(std::string(fresh->szTag, sizeof(fresh->szTag)), expectedField);
    EXPECT_TRUE(fresh->bOutputEnabled);
    EXPECT_EQ(fresh->pfnOnPrint, nullptr);
    EXPECT_EQ(fresh->pfnOnSetTag, nullptr);
    EXPECT_EQ(fresh->pfnOnToggleOutput, nullptr);

    fresh->Info("n=%d", 3);
    const std::vector<RecordedLine> expected = {{LineSink::kAndroidLog, 4, "Zarn Mod", "n=3"}};
    EXPECT_EQ(RecordedLines(), expected);
}

INSTANTIATE_TEST_SUITE_P(Loggers, FreshLoggerTest, testing::ValuesIn(kFreshLoggers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoggerStateTest, LongTagIsCutButCallbackSeesItWholeBeforeTheChange) {
    log_.SetTag("Before");
    log_.pfnOnSetTag = RecordTagChange;
    const std::string longTag = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    ASSERT_EQ(longTag.size(), 40u);

    log_.SetTag(longTag.c_str());

    ASSERT_EQ(g_tagChanges.size(), 1u);
    // The old tag is passed as a pointer to the logger's own field and the new one as the caller's
    // pointer, not as a copy.
    EXPECT_EQ(g_tagChanges[0].oldTagAddress, log_.szTag);
    EXPECT_EQ(g_tagChanges[0].tagWhileRunning, "Before");
    EXPECT_EQ(g_tagChanges[0].newTagAddress, longTag.c_str());
    EXPECT_EQ(g_tagChanges[0].newTag, longTag);
    // Of the 40 characters the first 30 remain, the alphabet and 0123, which leaves the last byte
    // of the 31-byte field for the terminator.
    EXPECT_EQ(std::string(log_.szTag), longTag.substr(0, 30));

    log_.Error("cut");
    const std::vector<RecordedLine> expected = {
        {LineSink::kAndroidLog, 6, longTag.substr(0, 30), "cut"}};
    EXPECT_EQ(RecordedLines(), expected);
}

TEST_F(LoggerStateTest, ShorterTagClearsTheRestOfTheField) {
    log_.SetTag("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");

    log_.SetTag("ab");

    // The initializer fills the rest of the array with NULs. Comparing all the bytes exposes
    // remains of the longer tag, which a string comparison would miss because it stops after "ab".
    char expectedTag[sizeof(Logger::szTag)] = "ab";
    EXPECT_EQ(std::memcmp(log_.szTag, expectedTag, sizeof(expectedTag)), 0);
}

// Switching output off silences lines only: the tag is still stored and its callback still runs.
TEST_F(LoggerStateTest, TagChangesWhileOutputIsOff) {
    log_.pfnOnSetTag = RecordTagChange;
    log_.ToggleOutput(false);

    log_.SetTag("Quiet");
    log_.ToggleOutput(true);
    log_.Info("back");

    EXPECT_EQ(g_tagChanges.size(), 1u);
    const std::vector<RecordedLine> expected = {{LineSink::kAndroidLog, 4, "Quiet", "back"}};
    EXPECT_EQ(RecordedLines(), expected);
}

// The order is the reverse of a tag change: the switch is stored first and the callback then sees
// the new value. The second call with false changes nothing, so the count stays at one.
TEST_F(LoggerStateTest, ToggleSetsTheSwitchAndReportsOnlyChangesAfterStoring) {
    log_.pfnOnToggleOutput = RecordToggle;

    log_.ToggleOutput(true);
    EXPECT_TRUE(g_toggles.empty()) << "already on: no change, no callback";

    log_.ToggleOutput(false);
    log_.ToggleOutput(false);
    EXPECT_FALSE(log_.bOutputEnabled);
    ASSERT_EQ(g_toggles.size(), 1u);
    EXPECT_FALSE(g_toggles[0].argument);
    EXPECT_FALSE(g_toggles[0].switchWhileRunning);

    log_.ToggleOutput(true);
    EXPECT_TRUE(log_.bOutputEnabled);
    ASSERT_EQ(g_toggles.size(), 2u);
    EXPECT_TRUE(g_toggles[1].argument);
    EXPECT_TRUE(g_toggles[1].switchWhileRunning);
}

}  // namespace
