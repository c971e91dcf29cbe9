// Which files the stand-in loader takes: a regular UTF-8 file up to 1 MiB whose section
// headers close. Any other file is named on stderr, never saved over, and the handle
// starts empty; each load and save records what became of the file. A save that died
// leaves a temporary that the next load removes.
#include "child_process.h"
#include "zarn_config_fixture.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* kFile = "Orvalis.ini";

zarn_loader::ConfigCall LastCall(const char* operation) {
    const std::vector<zarn_loader::ConfigCall> calls = zarn_loader::ConfigCalls();
    for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
        if (call->operation == operation) {
            return *call;
        }
    }
    return {};
}

std::vector<std::string> Entries(const TemporaryFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ZarnConfigFiles : public ZarnConfig {
protected:
    // Loads, sets a key and saves: the load must fail and leave the file alone.
    void ExpectRefused(const std::string& reasonPart) {
        testing::internal::CaptureStderr();
        const bool loaded = config_->LoadConfig(handle_, kName);
        const std::string said = testing::internal::GetCapturedStderr();
        const zarn_loader::FileResult loadResult = LastCall("LoadConfig").result;
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loadResult.outcome, zarn_loader::FileOutcome::kNotRead);
        EXPECT_NE(loadResult.reason.find(reasonPart), std::string::npos) << loadResult.reason;
        EXPECT_NE(said.find("libZarn: cannot read configuration file " + folder_.File(kFile)),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find(reasonPart), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line: " << said;
        EXPECT_EQ(Value(handle_, "Settings", "EmitLight"), "") << "the handle is not empty";

        config_->SetConfigValue(handle_, "Settings", "EmitLight", "1");
        EXPECT_FALSE(config_->SaveConfig(handle_, kName));
        EXPECT_EQ(LastCall("SaveConfig").result.outcome, zarn_loader::FileOutcome::kNotSaved);
    }
};

struct TextCase {
    const char* name;
    std::string text;
    const char* reason;  // a part of the reason given
};

std::string Bytes(std::initializer_list<unsigned char> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

const std::string kBody = "[Settings]\nEmitLight = 0\n";

TEST_F(ZarnConfigFiles, TextThatIsNotUtf8OrHasAnOpenHeaderIsKeptByteForByte) {
    const TextCase cases[] = {
        {"UTF-16, little-endian mark", Bytes({0xFF, 0xFE, '[', 0, 'S', 0, ']', 0, '\n', 0}),
         "UTF-16 (little-endian"},
        {"UTF-16, big-endian mark", Bytes({0xFE, 0xFF, 0, '[', 0, 'S', 0, ']', 0, '\n'}),
         "UTF-16 (big-endian"},
        {"UTF-32, little-endian mark", Bytes({0xFF, 0xFE, 0, 0, '[', 0, 0, 0}),
         "UTF-32 (little-endian"},
        {"UTF-32, big-endian mark", Bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, '['}), "UTF-32 (big-endian"},
        {"UTF-16 without a mark", Bytes({'[', 0, 'S', 0, ']', 0, '\n', 0}),
         "line 1 holds a NUL byte"},
        {"a NUL byte in a value", kBody + "CoronaScale = 1" + Bytes({0}) + "5\nBlinkAll = 1\n",
         "line 3 holds a NUL byte"},
        {"Latin-1 in a comment", kBody + "; caf" + Bytes({0xE9}) + "\n",
         "line 3 holds bytes that are not UTF-8"},
        {"an overlong slash", kBody + "K = " + Bytes({0xC0, 0xAF}) + "\n", "line 3"},
        {"a surrogate", kBody + "K = " + Bytes({0xED, 0xA0, 0x80}) + "\n", "line 3"},
        {"past U+10FFFF", kBody + "K = " + Bytes({0xF4, 0x90, 0x80, 0x80}) + "\n", "line 3"},
        {"a sequence cut at the end", kBody + "K = " + Bytes({0xE2, 0x82}), "line 3"},
        // Each lead byte's edges: C2 to F4 lead, E0, ED, F0 and F4 narrow the byte behind.
        {"a lone continuation byte", kBody + "K = " + Bytes({0x80}) + "\n", "line 3"},
        {"the lead C1", kBody + "K = " + Bytes({0xC1, 0xBF}) + "\n", "line 3"},
        {"an overlong three bytes", kBody + "K = " + Bytes({0xE0, 0x9F, 0xBF}) + "\n", "line 3"},
        {"the last surrogate", kBody + "K = " + Bytes({0xED, 0xBF, 0xBF}) + "\n", "line 3"},
        {"an overlong four bytes", kBody + "K = " + Bytes({0xF0, 0x8F, 0xBF, 0xBF}) + "\n",
         "line 3"},
        {"the lead F5", kBody + "K = " + Bytes({0xF5, 0x80, 0x80, 0x80}) + "\n", "line 3"},
        {"the byte FF", kBody + "K = " + Bytes({0xFF}) + "\n", "line 3"},
        {"a lead without its continuation", kBody + "K = " + Bytes({0xC2, 'A'}) + "\n", "line 3"},
        {"a header without its bracket", "[Settings]\nEmitLight = 0\n[Colors\nShotgun = 1\n",
         "line 3 opens a section without its closing bracket"},
        {"an open header with CRLF", "[Settings\r\nEmitLight = 0\r\n", "line 1 opens a section"},
        {"an open header as the last line", kBody + "  [Colors", "line 3 opens a section"},
        {"an open header after a carriage return alone", "K = 1\r[Colors\rShotgun = 1\r",
         "line 1 opens a section"},
        {"an open header after a UTF-8 mark", "\xEF\xBB\xBF[Settings\nEmitLight = 0\n",
         "line 1 opens a section"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.Write(kFile, c.text);
        ExpectRefused(c.reason);
        EXPECT_EQ(folder_.Read(kFile), c.text) << "the file was changed";
        EXPECT_EQ(folder_.EntryCount(), 1);
    }
}

TEST_F(ZarnConfigFiles, Utf8TextIsRead) {
    const TextCase cases[] = {
        {"a UTF-8 mark and CRLF", "\xEF\xBB\xBF[Settings]\r\nEmitLight = 0\r\n", ""},
        {"letters beyond ASCII", "; caf\xC3\xA9 \xE2\x98\x80 \xF0\x9D\x84\x9E\n" + kBody, ""},
        {"the first and last of each length",
         "; " +
             Bytes({0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF, 0xF0, 0x90, 0x80,
                    0x80, 0xF4, 0x8F, 0xBF, 0xBF}) +
             "\n" + kBody,
         ""},
        {"each side of the surrogates",
         "; " + Bytes({0xED, 0x9F, 0xBF, 0xEE, 0x80, 0x80}) + "\n" + kBody, ""},
        {"a bracket inside a value", "[Settings]\nEmitLight = 0\nName = [x\n", ""},
        {"a header closed before a comment", "[Settings] ; lights\nEmitLight = 0\n", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.Write(kFile, c.text);
        void* handle = config_->CreateConfigHandle();
        EXPECT_TRUE(config_->LoadConfig(handle, kName));
        EXPECT_EQ(LastCall("LoadConfig").result.outcome, zarn_loader::FileOutcome::kRead);
        EXPECT_EQ(Value(handle, "Settings", "EmitLight"), "0");
    }
}

TEST_F(ZarnConfigFiles, SectionsAndKeysMatchInTheirOwnCaseOnly) {
    folder_.Write(kFile, "[settings]\nEmitLight = 0\n[Colors]\nshotgun = 0 0 255\n");
    ASSERT_TRUE(config_->LoadConfig(handle_, kName));
    EXPECT_EQ(Value(handle_, "settings", "EmitLight"), "0");
    EXPECT_EQ(Value(handle_, "Settings", "EmitLight"), "");
    EXPECT_EQ(Value(handle_, "Colors", "shotgun"), "0 0 255");
    EXPECT_EQ(Value(handle_, "Colors", "Shotgun"), "");

    config_->SetConfigValue(handle_, "Colors", "Shotgun", "45 155 90 255");
    ASSERT_TRUE(config_->SaveConfig(handle_, kName));
    const std::string saved = folder_.Read(kFile);
    EXPECT_NE(saved.find("shotgun = 0 0 255"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Shotgun = 45 155 90 255"), std::string::npos) << saved;
}

// 1 MiB is 1048576 bytes; one more and the file is not read.
TEST_F(ZarnConfigFiles, AFileOfUpTo1MiBIsRead) {
    const std::string head = "[Settings]\nEmitLight = 0\n;";
    const std::string full = head + std::string(1048576 - head.size() - 1, 'x') + "\n";
    ASSERT_EQ(full.size(), 1048576u);
    folder_.Write(kFile, full);
    EXPECT_TRUE(config_->LoadConfig(handle_, kName));
    EXPECT_EQ(Value(handle_, "Settings", "EmitLight"), "0");

    const std::string over = full + "x";
    folder_.Write(kFile, over);
    ExpectRefused("more than 1048576 bytes");
    EXPECT_EQ(folder_.Read(kFile), over);
}

// None of these is read, and the load returns at once (a FIFO without a writer would
// otherwise wait, /dev/zero would read forever).
TEST_F(ZarnConfigFiles, OnlyARegularFileIsRead) {
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; },
         "it is a FIFO"},
        {"a link to /dev/zero",
         [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; },
         "it is a device"},
        {"a link to /dev/null",
         [](const std::string& path) { return symlink("/dev/null", path.c_str()) == 0; },
         "it is a device"},
        {"a folder", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; },
         "it is a folder"},
        {"a socket",
         [](const std::string& path) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             if (fd < 0 || path.size() >= sizeof address.sun_path) {
                 return false;
             }
             path.copy(address.sun_path, path.size());
             const bool bound =
                 bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             close(fd);
             return bound;
         },
         "it is a socket"},
        {"a link to itself",
         [](const std::string& path) { return symlink(kFile, path.c_str()) == 0; },
         "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_.File(kFile);
        std::filesystem::remove_all(path);
        if (!c.make(path)) {
            ADD_FAILURE() << "cannot make " << c.name << " here";
            continue;
        }
        const std::filesystem::file_type before = std::filesystem::symlink_status(path).type();
        ExpectRefused(c.reason);
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before) << "it was replaced";
    }
}

TEST_F(ZarnConfigFiles, ALinkToARegularFileIsRead) {
    folder_.Write("elsewhere.ini", kBody);
    ASSERT_EQ(symlink("elsewhere.ini", folder_.File(kFile).c_str()), 0);
    EXPECT_TRUE(config_->LoadConfig(handle_, kName));
    EXPECT_EQ(Value(handle_, "Settings", "EmitLight"), "0");
}

TEST_F(ZarnConfigFiles, LoadsAndSavesRecordWhatBecameOfTheFile) {
    ASSERT_TRUE(config_->LoadConfig(handle_, kName));
    EXPECT_EQ(LastCall("LoadConfig").result.outcome, zarn_loader::FileOutcome::kMissing);
    config_->SetConfigValue(handle_, "Settings", "EmitLight", "1");
    ASSERT_TRUE(config_->SaveConfig(handle_, kName));
    EXPECT_EQ(LastCall("SaveConfig").result.outcome, zarn_loader::FileOutcome::kSaved);
    ASSERT_TRUE(config_->LoadConfig(handle_, kName));
    EXPECT_EQ(LastCall("LoadConfig").result.outcome, zarn_loader::FileOutcome::kRead);
    EXPECT_EQ(LastCall("LoadConfig").result.reason, "");
}

// A file without a write bit in its mode is read and never replaced, whoever runs (root
// included, who could write it): each save says why, stderr says it once.
TEST_F(ZarnConfigFiles, AReadOnlyFileIsReadAndNeverReplaced) {
    for (const mode_t mode : {0444, 0400, 0555}) {
        SCOPED_TRACE(mode);
        folder_.Write(kFile, kBody);
        ASSERT_EQ(chmod(folder_.File(kFile).c_str(), mode), 0);
        ASSERT_TRUE(config_->LoadConfig(handle_, kName));
        EXPECT_EQ(Value(handle_, "Settings", "EmitLight"), "0");
        config_->SetConfigValue(handle_, "Settings", "EmitLight", "1");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(config_->SaveConfig(handle_, kName));
        const zarn_loader::FileResult first = LastCall("SaveConfig").result;
        EXPECT_FALSE(config_->SaveConfig(handle_, kName));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(first.outcome, zarn_loader::FileOutcome::kNotSaved);
        EXPECT_NE(first.reason.find("read-only"), std::string::npos) << first.reason;
        EXPECT_FALSE(first.remedy.empty());
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(folder_.Read(kFile), kBody);
        EXPECT_EQ(folder_.EntryCount(), 1);
        ASSERT_EQ(chmod(folder_.File(kFile).c_str(), 0644), 0);
    }
}

struct FailedSaves {
    bool firstSaved;
    bool secondSaved;
    zarn_loader::FileOutcome outcome;
    FixedText<128> reason;
    FixedText<512> said;
};

// The disk fills (a file-size limit, with SIGXFSZ ignored so the write fails with EFBIG):
// each save records the reason; stderr names it once. The limit leaves room for the
// captured stderr.
TEST_F(ZarnConfigFiles, FailedSavesRecordTheirReasonAndSayItOnce) {
    ASSERT_TRUE(config_->LoadConfig(handle_, kName));
    const std::string longValue(4096, 'x');
    config_->SetConfigValue(handle_, "Settings", "Long", longValue.c_str());
    const auto outcome = RunInChild<FailedSaves>([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        FailedSaves result{};
        testing::internal::CaptureStderr();
        result.firstSaved = config_->SaveConfig(handle_, kName);
        result.secondSaved = config_->SaveConfig(handle_, kName);
        result.said.Set(testing::internal::GetCapturedStderr());
        result.outcome = LastCall("SaveConfig").result.outcome;
        result.reason.Set(LastCall("SaveConfig").result.reason);
        return result;
    });
    ASSERT_TRUE(outcome.has_value()) << "the child did not finish";
    EXPECT_FALSE(outcome->firstSaved);
    EXPECT_FALSE(outcome->secondSaved);
    EXPECT_EQ(outcome->outcome, zarn_loader::FileOutcome::kNotSaved);
    EXPECT_STREQ(outcome->reason.text, "cannot write it: File too large");
    const std::string said = outcome->said.text;
    EXPECT_EQ(said, "libZarn: cannot save configuration file " + folder_.File(kFile) +
                        ": cannot write it: File too large (the file is left as it was)\n");
    EXPECT_EQ(Entries(folder_), std::vector<std::string>{}) << "a temporary was left";
}

pid_t FinishedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

// Which leftovers a load may remove: a regular file of this configuration's temporary form
// (".Orvalis.ini.<pid>.<six letters or digits>") whose saving process is gone. A process the
// loader may not signal, another user's, still lives.
class ZarnLeftovers : public ZarnConfigFiles {
protected:
    // Writes the leftovers and loads; the names left must be the kept ones.
    void ExpectOnlyTheDeadSaversFilesRemoved() {
        const std::string deadPid = std::to_string(FinishedProcess());
        const std::vector<std::string> removed = {".Orvalis.ini." + deadPid + ".a1B2c3"};
        const std::vector<std::string> kept = {
            "Orvalis.ini",
            ".Orvalis.ini." + std::to_string(getpid()) + ".d4E5f6",   // a saver that lives
            ".Orvalis.ini." + std::to_string(getppid()) + ".p1R2n3",  // and its parent
            ".Orvalis.ini.1.g7H8i9",                 // init's: another user's to most runs
            ".Orvalis.ini.x1y2z3",                   // no process id: whose cannot be told
            ".Orvalis.ini.-" + deadPid + ".a1B2c3",  // no process id either
            ".Orvalis.ini.0.a1B2c3",                 // nor here
            ".Other.ini." + deadPid + ".a1B2c3",     // another configuration's
            ".Orvalis.ini.1.a1B2c3.bak",             // not a temporary's name
            ".Orvalis.ini." + deadPid + ".a1B2c",    // five where mkstemp writes six
            ".Orvalis.ini." + deadPid + ".a1-2c3",   // a character mkstemp never writes
        };
        for (const std::string& name : removed) {
            folder_.Write(name, "[Settings]\nEmit");
        }
        for (const std::string& name : kept) {
            folder_.Write(name, kBody);
        }
        // A dead saver's name on what is no file of its own: a link and a folder.
        const std::string link = ".Orvalis.ini." + deadPid + ".l1N2k3";
        const std::string folder = ".Orvalis.ini." + deadPid + ".f1D2r3";
        ASSERT_EQ(symlink(kFile, folder_.File(link).c_str()), 0);
        ASSERT_EQ(mkdir(folder_.File(folder).c_str(), 0755), 0);

        void* handle = config_->CreateConfigHandle();
        ASSERT_TRUE(config_->LoadConfig(handle, kName));
        std::vector<std::string> expected = kept;
        expected.insert(expected.end(), {link, folder});
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Entries(folder_), expected);
    }
};

TEST_F(ZarnLeftovers, LoadRemovesOnlyTheTemporariesOfSavesThatDied) {
    ExpectOnlyTheDeadSaversFilesRemoved();
}

// The same as a user without root, to whom init and the test itself are processes that
// cannot be signalled (EPERM), not gone ones.
TEST_F(ZarnLeftovers, ARunWithoutRootKeepsTheTemporariesOfOtherUsersProcesses) {
    for (std::filesystem::path at = folder_.Path(); at != at.root_path(); at = at.parent_path()) {
        struct stat status {};
        if (at != folder_.Path() &&
            (stat(at.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0)) {
            GTEST_SKIP() << at << " cannot be entered by another user";
        }
    }
    ASSERT_EQ(chmod(folder_.Path().c_str(), 0777), 0);
    RunInChild([&] {
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0) {
            ASSERT_EQ(setgid(kNobody), 0);
            ASSERT_EQ(setuid(kNobody), 0);
        }
        ExpectOnlyTheDeadSaversFilesRemoved();
    });
}

// A save killed in the middle of its write (the file-size limit's signal, not ignored)
// leaves its temporary; the next load removes it and the old file is whole.
TEST_F(ZarnConfigFiles, ASaveKilledHalfwayLeavesNothingAfterTheNextLoad) {
    folder_.Write(kFile, kBody);
    ASSERT_TRUE(config_->LoadConfig(handle_, kName));
    const std::string longValue(4096, 'x');
    config_->SetConfigValue(handle_, "Settings", "Long", longValue.c_str());
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        config_->SaveConfig(handle_, kName);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    ASSERT_EQ(folder_.EntryCount(), 2) << "the killed save left no temporary";

    void* again = config_->CreateConfigHandle();
    ASSERT_TRUE(config_->LoadConfig(again, kName));
    EXPECT_EQ(Entries(folder_), std::vector<std::string>{kFile});
    EXPECT_EQ(folder_.Read(kFile), kBody);
}

}  // namespace
