/*
 * Starts the simulator as a child process and gathers its output, exit status and peak memory.
 * Both run functions go through RunProgram, which makes two pipes, forks, sets the child's folder
 * and limits, and executes the command. The parent drains the pipes to their ends before it waits
 * for the child. If a pipe or the fork fails, the result keeps its exit status of -1.
 */
#include "sim_process.h"

#include "sim_test_paths.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/personality.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr int kExecFailed = 127;
// Asks for the current personality without changing it.
constexpr unsigned long kQueryPersonality = 0xffffffff;

// Reads both pipes to their ends, whichever the program fills first.
void ReadUntilClosed(int outPipe, int errPipe, SimResult& result) {
    // Polling both together keeps the child from blocking on one full pipe while the parent waits
    // on the other.
    pollfd pipes[] = {{outPipe, POLLIN, 0}, {errPipe, POLLIN, 0}};
    std::string* texts[] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        if (poll(pipes, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not just POLLIN: a closed pipe may report only POLLHUP, and the
            // read that then returns 0 is what ends it.
            if (pipes[i].fd < 0 || pipes[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(pipes[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(pipes[i].fd);
                // poll skips negative descriptors, so the other pipe can go on alone.
                pipes[i].fd = -1;
                --open;
            }
        }
    }
}

SimResult RunProgram(const std::string& program, const std::string& folder,
                     const std::vector<std::string>& arguments, const SimLimits& limits) {
    std::vector<std::string> command(std::begin(sim_test::kEmulator),
                                     std::end(sim_test::kEmulator));
    command.push_back(program);
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& part : command) {
        // These pointers lead into the strings of command, which must not change from here on.
        argv.push_back(part.data());
    }
    argv.push_back(nullptr);

    SimResult result;
    int out[2];
    int err[2];
    // Close-on-exec keeps the pipe ends out of the new program; the copies dup2 makes as stdout
    // and stderr do not carry the flag.
    if (pipe2(out, O_CLOEXEC) != 0) {
        return result;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (dup2(out[1], STDOUT_FILENO) < 0 || dup2(err[1], STDERR_FILENO) < 0 ||
            chdir(folder.c_str()) != 0) {
            // Unlike exit, _exit runs none of the exit handlers and flushes none of the buffers
            // copied from the test process.
            _exit(kExecFailed);
        }
        // Set before execv, because the address layout is chosen there and the personality carries
        // over.
        if (limits.fixedAddresses &&
            personality(personality(kQueryPersonality) | ADDR_NO_RANDOMIZE) == -1) {
            _exit(kExecFailed);
        }
        if (limits.fileSizeBytes != RLIM_INFINITY) {
            // SIGXFSZ as a shell leaves it: the simulator must ignore it itself.
            const rlimit fileSize{limits.fileSizeBytes, limits.fileSizeBytes};
            // An ignored signal would stay ignored across execv, so the default is set explicitly.
            if (signal(SIGXFSZ, SIG_DFL) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &fileSize) != 0) {
                _exit(kExecFailed);
            }
        }
        if (limits.timeLimitSeconds != 0) {
            alarm(limits.timeLimitSeconds);  // kept across execv
        }
        // Returns only on failure, which the parent then sees as status 127. The folder has
        // already changed, so a relative program path would be looked up in there.
        execv(argv[0], argv.data());
        _exit(kExecFailed);
    }
    // While the parent held a write end open, the pipes would never reach their end and the
    // reading would not stop.
    close(out[1]);
    close(err[1]);
    ReadUntilClosed(out[0], err[0], result);
    int status = 0;
    rusage usage{};
    // A child ended by a signal, such as the time limit's SIGALRM, fails WIFEXITED and leaves the
    // status at -1.
    if (child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
        result.peakResidentKb = usage.ru_maxrss;
    }
    return result;
}

}  // namespace

SimResult RunSimulator(const std::string& folder, const std::vector<std::string>& arguments,
                       const SimLimits& limits) {
    return RunProgram(sim_test::kSimulator, folder, arguments, limits);
}

SimResult RunSimulatorCopy(const std::string& program, const std::string& folder,
                           const std::vector<std::string>& arguments) {
    return RunProgram(program, folder, arguments, {});
}

bool CanFixAddresses() {
    const int current = personality(kQueryPersonality);
    if (current == -1 ||
        personality(static_cast<unsigned long>(current) | ADDR_NO_RANDOMIZE) == -1) {
        return false;
    }
    // The trial changed this process itself, and later children would inherit it, so the old value
    // is put back.
    personality(static_cast<unsigned long>(current));
    return true;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as empty text.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // program started next reads it.
    std::ofstream(path, std::ios::binary) << text;
}
