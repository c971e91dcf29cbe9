/*
 * Drives the logger's printing operations and checks what reaches the print callback and the
 * Android log. A table of small functions makes the same call through each operation, and the
 * recorder appends a line whenever either destination is written. The tests then compare the whole
 * recorded list, so a missing, extra or swapped line fails. That list is shared by the whole
 * program, which is why the fixture clears it before each test.
 */
#include <orvalis/logger.h>

#include "log_recorder.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kTag = "Orvalis";
// Takes a pointer, an integer and a floating-point value, so an argument list passed on wrongly is
// likely to show. The value 1.5 is printed with two decimals as 1.50.
constexpr const char* kFormat = "%s-%d-%.2f";
constexpr const char* kFormatted = "abc-42-1.50";

// The V forms take a va_list: these build one from their own arguments.
__attribute__((format(printf, 3, 4))) void CallPrintV(Logger& log, eLogPrio prio,
                                                      const char* format, ...) {
    va_list args;
    // va_start must name the last parameter before the ellipsis, and va_end must run in this same
    // function. The list cannot be read again after the call that consumes it.
    va_start(args, format);
    log.PrintV(prio, format, args);
    va_end(args);
}

// The attribute counts parameters from 1: the format is the fourth and its arguments start at the
// fifth. It lets the compiler check them at each call.
__attribute__((format(printf, 4, 5))) void CallPrintTagV(Logger& log, eLogPrio prio,
                                                         const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    log.PrintTagV(prio, tag, format, args);
    va_end(args);
}

__attribute__((format(printf, 2, 3))) void CallInfoV(Logger& log, const char* format, ...) {
    va_list args;
    va_start(args, format);
    log.InfoV(format, args);
    va_end(args);
}

__attribute__((format(printf, 2, 3))) void CallErrorV(Logger& log, const char* format, ...) {
    va_list args;
    va_start(args, format);
    log.ErrorV(format, args);
    va_end(args);
}

struct PrintCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*print)(Logger&);
    int prio;
    // The tag expected in the log, which is the logger's own unless the call names another.
    const char* tag;
};

void PrintTo(const PrintCase& c, std::ostream* out) {
    *out << c.name;
}

// Priorities are written as numbers, from 2 for verbose to 7 for fatal, so the rows also check the
// values behind the LOGP names. The row with a null tag expects the logger's own tag.
const PrintCase kPrintCases[] = {
    {"Print", [](Logger& l) { l.Print(LOGP_WARN, kFormat, "abc", 42, 1.5); }, 5, kTag},
    {"PrintV", [](Logger& l) { CallPrintV(l, LOGP_DEBUG, kFormat, "abc", 42, 1.5); }, 3, kTag},
    {"PrintTag", [](Logger& l) { l.PrintTag(LOGP_WARN, "Elsewhere", kFormat, "abc", 42, 1.5); }, 5,
     "Elsewhere"},
    {"PrintTagV",
     [](Logger& l) { CallPrintTagV(l, LOGP_VERBOSE, "Other", kFormat, "abc", 42, 1.5); }, 2,
     "Other"},
    {"PrintTagWithoutTag",
     [](Logger& l) { l.PrintTag(LOGP_FATAL, nullptr, kFormat, "abc", 42, 1.5); }, 7, kTag},
    {"Info", [](Logger& l) { l.Info(kFormat, "abc", 42, 1.5); }, 4, kTag},
    {"InfoV", [](Logger& l) { CallInfoV(l, kFormat, "abc", 42, 1.5); }, 4, kTag},
    {"Error", [](Logger& l) { l.Error(kFormat, "abc", 42, 1.5); }, 6, kTag},
    {"ErrorV", [](Logger& l) { CallErrorV(l, kFormat, "abc", 42, 1.5); }, 6, kTag},
};

class LoggerPrintTest : public testing::Test {
protected:
    void SetUp() override {
        log_.SetTag(kTag);
        log_.pfnOnPrint = RecordPrintCallback;
        ClearRecordedLines();
    }

    Logger log_;
};

// The parameter comes from WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class LoggerPrintCaseTest : public LoggerPrintTest,
                            public testing::WithParamInterface<PrintCase> {};

TEST_P(LoggerPrintCaseTest, CallbackThenLogWithPriorityTagAndText) {
    GetParam().print(log_);

    // Vectors compare element by element, so the callback's line has to come first.
    const std::vector<RecordedLine> expected = {
        {LineSink::kPrintCallback, GetParam().prio, "", kFormatted},
        {LineSink::kAndroidLog, GetParam().prio, GetParam().tag, kFormatted},
    };
    EXPECT_EQ(RecordedLines(), expected);
    EXPECT_STREQ(log_.szTag, kTag) << "a line under another tag must not rename the logger";
}

// The callback stays installed here, so the switch must silence both destinations and not just the
// log.
TEST_P(LoggerPrintCaseTest, OutputOffWritesNothing) {
    log_.ToggleOutput(false);

    GetParam().print(log_);

    EXPECT_TRUE(RecordedLines().empty()) << testing::PrintToString(RecordedLines());
}

INSTANTIATE_TEST_SUITE_P(Operations, LoggerPrintCaseTest, testing::ValuesIn(kPrintCases),
                         [](const testing::TestParamInfo<PrintCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LoggerPrintTest, WithoutCallbackOnlyTheLogIsWritten) {
    log_.pfnOnPrint = nullptr;

    log_.Info("n=%d", 3);

    const std::vector<RecordedLine> expected = {{LineSink::kAndroidLog, 4, kTag, "n=3"}};
    EXPECT_EQ(RecordedLines(), expected);
}

TEST_F(LoggerPrintTest, LineIsTheFormattedTextAlone) {
    log_.Info("%s", "");
    log_.Info("50%% done\n");

    // Two calls with a callback give four lines, in the order callback, log, callback, log, so
    // indexes 1 and 3 are the log's. The size is asserted first because the indexing below is
    // unchecked.
    ASSERT_EQ(RecordedLines().size(), 4u);
    EXPECT_EQ(RecordedLines()[1].text, "");
    // The double percent sign becomes one, and the trailing newline is neither removed nor
    // doubled.
    EXPECT_EQ(RecordedLines()[3].text, "50% done\n");
}

struct CutCase {
    const char* name;
    std::size_t length;
    std::size_t kept;
};

void PrintTo(const CutCase& c, std::ostream* out) {
    *out << c.name;
}

class LoggerCutTest : public LoggerPrintTest, public testing::WithParamInterface<CutCase> {};

TEST_P(LoggerCutTest, LongTextReachesCallbackAndLogCut) {
    std::string text(GetParam().length, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Repeats the alphabet so that neighbouring characters differ and text taken from the
        // wrong position is noticed.
        text[i] = static_cast<char>('a' + static_cast<char>(i % 26));
    }

    log_.Print(LOGP_INFO, "%s", text.c_str());

    const std::string kept = text.substr(0, GetParam().kept);
    const std::vector<RecordedLine> expected = {
        {LineSink::kPrintCallback, 4, "", kept},
        {LineSink::kAndroidLog, 4, kTag, kept},
    };
    EXPECT_EQ(RecordedLines(), expected);
}

// The lengths sit on both sides of the limit: 2047 characters pass whole, 2048 lose just the last
// one, and 3000 lose 953.
INSTANTIATE_TEST_SUITE_P(Lengths, LoggerCutTest,
                         testing::Values(CutCase{"Fits2047", 2047, 2047},
                                         CutCase{"Over2048", 2048, 2047},
                                         CutCase{"Long3000", 3000, 2047}),
                         [](const testing::TestParamInfo<CutCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
