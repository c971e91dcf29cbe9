// The start-up as a whole over a fuzzed configuration file: the stand-in loader loads the
// built libOrvalis64.so, whose OnModLoad reads the file through the loader's configuration
// service, then the stand-in game runs a few frames through the hook.
//
// Input: the text of the plug-in's configuration file, Orvalis.ini.
//
// The library reads its settings once per load, is never unloaded, and its hook cannot be
// taken off the game's update, so every input runs in a child forked for it: the child
// loads the library afresh into a pristine copy of the game. Coverage of the library
// reaches libFuzzer in the parent through child_coverage.h.
#include "child_coverage.h"
#include "fuzz_check.h"
#include "karvo_world.h"
#include "startup_world.h"
#include "zarn_loader.h"

#include "loader/mod_identity.h"

#include <sanitizer/lsan_interface.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

namespace {

using fuzz::Require;

constexpr const char* kConfigName = "Orvalis";
// A child that runs longer has hung; libFuzzer's own -timeout should be longer still.
constexpr unsigned kChildSeconds = 10;
constexpr const char* kMemoryFolder = "/dev/shm";
// A child resident past this has run away (libFuzzer's own default limit). It is watched
// from outside: a resource limit inside a sanitizer build breaks the sanitizer's mappings.
constexpr long kChildMemoryMb = 2048;
// How often the parent looks at a running child's resident size.
constexpr long kWatchNanoseconds = 500 * 1000;

struct FramePlan {
    std::uint32_t clock;
    std::uint8_t cutsceneRunning;
    bool playerPresent;
};

// Lit and flickering blink steps, a cutscene, a clock near its wrap and no player.
constexpr FramePlan kFrames[] = {
    {5 * 512, 0, true},
    {4095, 0, true},
    {100000, 1, true},
    {0xFFFFFF00u, 0, false},
};

std::string g_configFolder;

void RemoveConfigFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(g_configFolder, ignored);
}

void WriteConfigFile(const std::uint8_t* data, std::size_t size) {
    std::ofstream file(zarn_loader::ConfigFilePath(kConfigName),
                       std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Require(file.good(), "the configuration file is written");
}

bool Finite(const karvo::ArgumentValue& value) {
    if (const float* number = std::get_if<float>(&value)) {
        return std::isfinite(*number);
    }
    if (const karvo::Vec3* vector = std::get_if<karvo::Vec3>(&value)) {
        return std::isfinite(vector->x) && std::isfinite(vector->y) && std::isfinite(vector->z);
    }
    return true;
}

// Whatever the file holds, the game is handed only finite numbers, and the glow runs.
void CheckCalls(const std::vector<karvo::HostCall>& calls) {
    std::size_t coronas = 0;
    for (const karvo::HostCall& call : calls) {
        for (const karvo::NamedArgument& argument : karvo::Arguments(call)) {
            if (!Finite(argument.value)) {
                std::fprintf(stderr, "fuzz: %s\n", karvo::Describe(call).c_str());
                Require(false, "every number handed to the game is finite");
            }
        }
        coronas += std::holds_alternative<karvo::RegisterCoronaCall>(call.details) ? 1 : 0;
    }
    Require(coronas > 0, "the glow registers coronas");
}

void RunFrames() {
    for (const FramePlan& frame : kFrames) {
        karvo::SetClock(frame.clock);
        karvo::SetCutsceneRunning(frame.cutsceneRunning);
        karvo::SetPlayerPedPresent(frame.playerPresent);
        karvo::RunFrame();
    }
    Require(karvo::FrameCount() == std::size(kFrames), "every frame runs the game's update");
}

[[noreturn]] void RunChild() {
    // libFuzzer's alarm handler is the parent's; the child only needs to die.
    signal(SIGALRM, SIG_DFL);
    alarm(kChildSeconds);
    const zarn_loader::ModLoadResult loaded =
        zarn_loader::LoadMod(ORVALIS_LIBRARY_PATH, mod_identity::kGamePackage);
    if (loaded.status != zarn_loader::ModLoadStatus::kLoaded) {
        std::fprintf(stderr, "fuzz: %s\n", loaded.error.c_str());
    }
    Require(loaded.status == zarn_loader::ModLoadStatus::kLoaded, "the plug-in loads");
    RunFrames();
    CheckCalls(karvo::Calls());
    fuzz::HandBackChildCoverage();
    // _exit skips the leak check at exit: a leak ends the child with an error here.
    __lsan_do_leak_check();
    std::fflush(nullptr);
    _exit(0);
}

// The child's resident size in MiB, from /proc; 0 once it is gone.
long ResidentMb(pid_t child) {
    std::ifstream statm("/proc/" + std::to_string(child) + "/statm");
    long totalPages = 0;
    long residentPages = 0;
    if (!(statm >> totalPages >> residentPages)) {
        return 0;
    }
    return residentPages * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

struct ChildEnd {
    int status = 0;
    bool overMemory = false;
};

// Waits for the child, killing it when its resident size passes the limit.
ChildEnd WatchUntilExit(pid_t child) {
    ChildEnd end;
    while (true) {
        const pid_t done = waitpid(child, &end.status, WNOHANG);
        if (done == child) {
            return end;
        }
        Require(done == 0 || errno == EINTR, "the start-up child can be waited for");
        if (!end.overMemory && ResidentMb(child) > kChildMemoryMb) {
            end.overMemory = true;
            kill(child, SIGKILL);
        }
        const timespec pause{0, kWatchNanoseconds};
        nanosleep(&pause, nullptr);
    }
}

// The loader saves, with fsync, on every key a start-up finds missing: in memory when the
// machine offers a folder there.
std::filesystem::path TemporaryRoot() {
    std::error_code ignored;
    return std::filesystem::is_directory(kMemoryFolder, ignored)
               ? std::filesystem::path(kMemoryFolder)
               : std::filesystem::temp_directory_path();
}

// fork copies only the calling thread, so a lock that libFuzzer's memory-watch thread held
// at that moment would stay locked in the child for good. Without a memory limit libFuzzer
// starts no such thread; the flag goes last, so that it wins over one given before it.
// The resident size is watched here instead; a single allocation past the same limit
// still fails in the child through libFuzzer's malloc hook (a limit given on the command
// line wins over this one).
void KeepSingleThreaded(int* argc, char*** argv) {
    static char noMemoryLimit[] = "-rss_limit_mb=0";
    static std::string allocationLimit = "-malloc_limit_mb=" + std::to_string(kChildMemoryMb);
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, allocationLimit.data());
    arguments.push_back(noMemoryLimit);
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size() - 1);
    *argv = arguments.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    KeepSingleThreaded(argc, argv);
    std::string pattern = (TemporaryRoot() / "orvalis-fuzz-startup-XXXXXX").string();
    Require(mkdtemp(pattern.data()) != nullptr, "a temporary configuration folder");
    g_configFolder = pattern;
    std::atexit(RemoveConfigFolder);
    zarn_loader::SetConfigDirectory(g_configFolder);
    fuzz::BuildStartupWorld();
    fuzz::PrepareChildCoverage(ORVALIS_LIBRARY_PATH);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteConfigFile(data, size);
    std::fflush(nullptr);
    const pid_t child = fork();
    Require(child != -1, "a child for the start-up");
    if (child == 0) {
        RunChild();
    }
    const ChildEnd end = WatchUntilExit(child);
    const int status = end.status;
    if (end.overMemory) {
        std::fprintf(stderr, "fuzz: the start-up child passed %ld MiB resident and was killed\n",
                     kChildMemoryMb);
    } else if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "fuzz: the start-up child died of signal %d\n", WTERMSIG(status));
    } else if (WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "fuzz: the start-up child exited with %d\n", WEXITSTATUS(status));
    }
    Require(!end.overMemory && WIFEXITED(status) && WEXITSTATUS(status) == 0,
            "the start-up and its frames run without a fault, a leak or a runaway memory use");
    return 0;
}
