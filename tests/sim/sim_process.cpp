#include "sim_process.h"

#include "sim_test_paths.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/personality.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr int kExecFailed = 127;
constexpr unsigned long kQueryPersonality = 0xffffffff;

}  // namespace

SimResult RunSimulator(const std::string& folder, const std::vector<std::string>& arguments,
                       const SimLimits& limits) {
    std::vector<std::string> command(std::begin(sim_test::kEmulator),
                                     std::end(sim_test::kEmulator));
    command.push_back(sim_test::kSimulator);
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& part : command) {
        argv.push_back(part.data());
    }
    argv.push_back(nullptr);

    const std::string outPath = folder + "/.sim-stdout";
    const std::string errPath = folder + "/.sim-stderr";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
            chdir(folder.c_str()) != 0) {
            _exit(kExecFailed);
        }
        if (limits.fixedAddresses &&
            personality(personality(kQueryPersonality) | ADDR_NO_RANDOMIZE) == -1) {
            _exit(kExecFailed);
        }
        if (limits.fileSizeBytes != RLIM_INFINITY) {
            const rlimit fileSize{limits.fileSizeBytes, limits.fileSizeBytes};
            if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &fileSize) != 0) {
                _exit(kExecFailed);
            }
        }
        execv(argv[0], argv.data());
        _exit(kExecFailed);
    }
    SimResult result;
    int status = 0;
    rusage usage{};
    if (child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
        result.peakResidentKb = usage.ru_maxrss;
    }
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

bool CanFixAddresses() {
    const int current = personality(kQueryPersonality);
    if (current == -1 ||
        personality(static_cast<unsigned long>(current) | ADDR_NO_RANDOMIZE) == -1) {
        return false;
    }
    personality(static_cast<unsigned long>(current));
    return true;
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-sim-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
