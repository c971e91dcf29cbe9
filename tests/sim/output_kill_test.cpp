// The simulator killed at any moment of a run: every output under its name is either the
// one before the run or the whole new one, never a cut file; what a killed run leaves is a
// temporary beside its output, which the next run removes; no probe file is ever left.
#include "sim_fixture.h"

#include "sim_test_paths.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

namespace {

constexpr int kKills = 12;

// Starts the simulator in the folder with its output thrown away, for the caller to kill.
pid_t StartSimulator(const std::string& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> command(sim_test::kEmulator.begin(), sim_test::kEmulator.end());
    command.push_back(sim_test::kSimulator);
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& part : command) {
        argv.push_back(part.data());
    }
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull < 0 || dup2(devNull, STDOUT_FILENO) < 0 || dup2(devNull, STDERR_FILENO) < 0 ||
            chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// Every line a JSON document, the last one ended: a trace that was not cut.
std::size_t WholeTraceLines(const std::string& text) {
    if (text.empty() || text.back() != '\n') {
        return 0;
    }
    std::istringstream lines(text);
    std::string line;
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        if (!nlohmann::json::accept(line)) {
            return 0;
        }
        ++count;
    }
    return count;
}

bool IsTemporaryOf(const std::string& name, const std::string& output) {
    return name.rfind("." + output + ".orvalis-sim-", 0) == 0;
}

std::set<std::string> EntriesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        names.insert(entry.path().lexically_relative(folder).string());
    }
    return names;
}

const std::set<std::string> kAfterARun = {"p.png", "t.jsonl", "zarn-config",
                                          "zarn-config/Orvalis.ini"};

TEST_F(SimTest, KilledAtAnyMomentLeavesNoCutOutput) {
    const std::vector<std::string> arguments = {"--frames", "4",       "--png",
                                                "p.png",    "--trace", "t.jsonl"};
    const auto started = std::chrono::steady_clock::now();
    const SimResult good = Run(arguments);
    const auto runTime = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(good.exitStatus, 0) << good.err;
    const std::string picture = ReadFile(InFolder("p.png"));
    const std::size_t traceLines = WholeTraceLines(ReadFile(InFolder("t.jsonl")));
    ASSERT_GT(traceLines, 0u);

    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = StartSimulator(folder_.Path(), arguments);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(runTime * kill / (kKills - 2));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        EXPECT_EQ(ReadFile(InFolder("p.png")), picture) << "kill " << kill;
        EXPECT_EQ(WholeTraceLines(ReadFile(InFolder("t.jsonl"))), traceLines) << "kill " << kill;
        for (const std::string& name : EntriesIn(folder_.Path())) {
            EXPECT_TRUE(kAfterARun.count(name) != 0 || IsTemporaryOf(name, "p.png") ||
                        IsTemporaryOf(name, "t.jsonl"))
                << "kill " << kill << " left " << name;
        }
    }
    const SimResult after = Run(arguments);
    ASSERT_EQ(after.exitStatus, 0) << after.err;
    EXPECT_EQ(EntriesIn(folder_.Path()), kAfterARun);
    EXPECT_EQ(ReadFile(InFolder("p.png")), picture);
}

}  // namespace
