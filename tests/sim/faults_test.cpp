// The simulator under bad input and failing outputs: each case ends with a clear error and
// its exit status, and leaves exactly the files it should: no cut output, no overwritten
// input, the configuration file byte for byte where it must be kept.
#include "sim_fixture.h"

#include "sim_test_paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

namespace {

// Far above a configuration file and a summary, far below a picture or a trace.
constexpr rlim_t kSmallDisk = 32 * 1024;

constexpr std::uint16_t kMachineX86_64 = 62;
constexpr std::uint16_t kMachineAArch64 = 183;
constexpr std::size_t kMachineOffset = 18;
constexpr std::size_t kProgramHeaderOffset = 32;  // e_phoff in a 64-bit ELF header
constexpr std::size_t kProgramHeaderCount = 56;   // e_phnum
constexpr std::size_t kProgramHeaderSize = 56;    // one 64-bit program header
constexpr std::uint64_t kLoadSegment = 1;         // PT_LOAD
constexpr std::size_t kSegmentFileOffset = 8;     // p_offset
constexpr std::size_t kSegmentFileSize = 32;      // p_filesz

#if defined(__x86_64__)
constexpr std::uint16_t kOtherMachine = kMachineAArch64;
#define OWN_MACHINE "x86_64"
#define OTHER_MACHINE "AArch64"
#else
constexpr std::uint16_t kOtherMachine = kMachineX86_64;
#define OWN_MACHINE "AArch64"
#define OTHER_MACHINE "x86_64"
#endif

constexpr const char* kKeptConfig = "[Settings]\nEmitLight = 0\n; the player's own words\n";

std::uint64_t LittleEndian(const std::string& bytes, std::size_t offset, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t index = size; index-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes.at(offset + index));
    }
    return value;
}

std::uint64_t ProgramHeadersEnd(const std::string& library) {
    return LittleEndian(library, kProgramHeaderOffset, 8) +
           LittleEndian(library, kProgramHeaderCount, 2) * kProgramHeaderSize;
}

// The built plug-in with the ELF header and the program headers only.
std::string HeadersOnly(const std::string& library) {
    return library.substr(0, ProgramHeadersEnd(library));
}

// The built plug-in cut one byte short of the end of its last load segment.
std::string CutInItsSegments(const std::string& library) {
    std::uint64_t loadEnd = 0;
    const std::uint64_t first = LittleEndian(library, kProgramHeaderOffset, 8);
    for (std::uint64_t at = first; at < ProgramHeadersEnd(library); at += kProgramHeaderSize) {
        if (LittleEndian(library, at, 4) == kLoadSegment) {
            loadEnd = std::max(loadEnd, LittleEndian(library, at + kSegmentFileOffset, 8) +
                                            LittleEndian(library, at + kSegmentFileSize, 8));
        }
    }
    return library.substr(0, loadEnd - 1);
}

std::string ForMachine(std::string library, std::uint16_t machine) {
    library[kMachineOffset] = static_cast<char>(machine & 0xFF);
    library[kMachineOffset + 1] = static_cast<char>(machine >> 8);
    return library;
}

// A 32-bit little-endian ELF header of a shared object for 32-bit ARM.
std::string ThirtyTwoBitArmHeader() {
    std::string header(52, '\0');
    header.replace(0, 4,
                   "\x7f"
                   "ELF");
    header[4] = 1;    // ELFCLASS32
    header[5] = 1;    // little-endian
    header[6] = 1;    // version
    header[16] = 3;   // ET_DYN
    header[18] = 40;  // EM_ARM
    return header;
}

// "": ready, else why not
using FaultSetUp = std::function<std::string(const std::string& folder)>;

std::string WriteIn(const std::string& folder, const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(folder + "/" + name).parent_path());
    WriteFile(folder + "/" + name, text);
    return "";
}

FaultSetUp Writes(std::string name, std::function<std::string()> text) {
    return [name, text](const std::string& folder) { return WriteIn(folder, name, text()); };
}

std::string BuiltPlugin() {
    return ReadFile(sim_test::kPlugin);
}

std::string NeedsDevFull(const std::string&) {
    struct stat status {};
    return stat("/dev/full", &status) == 0 && S_ISCHR(status.st_mode)
               ? ""
               : "this machine has no /dev/full";
}

struct Fault {
    const char* name;
    FaultSetUp setUp;
    std::vector<std::string> arguments;  // "@" stands for the test's folder
    rlim_t fileSizeLimit;
    int exitStatus;
    const char* message;             // a part of stderr, or of stdout for a run that succeeds
    std::set<std::string> left;      // every file and folder in the test's folder afterwards
    const char* keptFile = nullptr;  // a file of the set-up that must be unchanged
};

const std::set<std::string> kConfigOnly = {"zarn-config", "zarn-config/Orvalis.ini"};

const Fault kFaults[] = {
    {"PluginWithHeadersOnly",
     Writes("cut.so", [] { return HeadersOnly(BuiltPlugin()); }),
     {"--plugin", "@/cut.so"},
     RLIM_INFINITY,
     kFailure,
     "cannot load plug-in @/cut.so: it is cut short",
     {"cut.so", "zarn-config"}},
    {"PluginCutInItsSegments",
     Writes("cut.so", [] { return CutInItsSegments(BuiltPlugin()); }),
     {"--plugin", "@/cut.so"},
     RLIM_INFINITY,
     kFailure,
     "cannot load plug-in @/cut.so: it is cut short",
     {"cut.so", "zarn-config"}},
    {"PluginForAnotherMachine",
     Writes("other.so", [] { return ForMachine(BuiltPlugin(), kOtherMachine); }),
     {"--plugin", "@/other.so"},
     RLIM_INFINITY,
     kFailure,
     "cannot load plug-in @/other.so: it is a library for " OTHER_MACHINE
     "; this simulator runs " OWN_MACHINE " plug-ins",
     {"other.so", "zarn-config"}},
    {"ThirtyTwoBitPlugin",
     Writes("arm.so", ThirtyTwoBitArmHeader),
     {"--plugin", "@/arm.so"},
     RLIM_INFINITY,
     kFailure,
     "cannot load plug-in @/arm.so: it is a 32-bit library for ARM; this simulator "
     "runs " OWN_MACHINE " plug-ins",
     {"arm.so", "zarn-config"}},
    {"PluginNotElf",
     Writes("text.so", [] { return std::string("not a library\n"); }),
     {"--plugin", "@/text.so"},
     RLIM_INFINITY,
     kFailure,
     "cannot load plug-in @/text.so: it is not a library",
     {"text.so", "zarn-config"}},
    {"PluginIsAFolder",
     Writes("lib.so/inside", [] { return std::string(); }),
     {"--plugin", "@/lib.so"},
     RLIM_INFINITY,
     kFailure,
     "cannot load plug-in @/lib.so: it is a folder",
     {"lib.so", "lib.so/inside", "zarn-config"}},
    {"PictureOnFullDisk",
     nullptr,
     {"--png", "@/p.png"},
     kSmallDisk,
     kFailure,
     "cannot write the picture @/p.png: File too large",
     kConfigOnly},
    {"PictureOverOldPictureOnFullDisk",
     Writes("p.png", [] { return std::string("an old picture"); }),
     {"--png", "@/p.png"},
     kSmallDisk,
     kFailure,
     "cannot write the picture @/p.png: File too large",
     {"p.png", "zarn-config", "zarn-config/Orvalis.ini"},
     "p.png"},
    {"TraceOverOldTraceOnFullDisk",
     Writes("t.jsonl", [] { return std::string("{\"an\": \"old trace\"}\n"); }),
     {"--no-png", "--trace", "@/t.jsonl", "--frames", "100000"},
     kSmallDisk,
     kFailure,
     "cannot write the trace @/t.jsonl: File too large",
     {"t.jsonl", "zarn-config", "zarn-config/Orvalis.ini"},
     "t.jsonl"},
    {"DumpedWorldOnFullDisk",
     nullptr,
     {"--dump-world", "@/w.json"},
     1024,
     kFailure,
     "cannot write the world @/w.json: File too large",
     {}},
    {"TraceIntoAFifoNoOneReads",
     [](const std::string& folder) {
         return mkfifo((folder + "/fifo").c_str(), 0600) == 0 ? "" : "no FIFO can be made here";
     },
     {"--no-png", "--trace", "@/fifo", "--frames", "2"},
     RLIM_INFINITY,
     kFailure,
     "cannot write the trace @/fifo: it is a FIFO that no program reads",
     {"fifo", "zarn-config", "zarn-config/Orvalis.ini"}},
    // What a killed run left: its temporary goes; one of a process still running stays.
    {"TemporaryOfAKilledRunIsRemoved",
     [](const std::string& folder) {
         WriteIn(folder, ".p.png.orvalis-sim-999999999-a1b2c3", "half a picture");
         return WriteIn(folder, ".p.png.orvalis-sim-" + std::to_string(getpid()) + "-d4e5f6",
                        "another run's picture");
     },
     {"--png", "@/p.png", "--frames", "2"},
     RLIM_INFINITY,
     0,
     "picture:   @/p.png",
     {"p.png", ".p.png.orvalis-sim-" + std::to_string(getpid()) + "-d4e5f6", "zarn-config",
      "zarn-config/Orvalis.ini"}},
    {"ProbeOfAnEarlierVersionIsRemoved",
     Writes("zarn-config/.orvalis-sim-probe-Xy12Z9", [] { return std::string(); }),
     {"--no-png", "--frames", "2"},
     RLIM_INFINITY,
     0,
     "frames:",
     kConfigOnly},
    {"PictureOnDevFull",
     NeedsDevFull,
     {"--png", "/dev/full"},
     RLIM_INFINITY,
     kFailure,
     "cannot write the picture /dev/full: No space left on device",
     kConfigOnly},
    {"TraceOnFullDisk",
     nullptr,
     {"--no-png", "--trace", "@/t.jsonl", "--frames", "100000"},
     kSmallDisk,
     kFailure,
     "cannot write the trace @/t.jsonl: File too large (the run stopped at frame ",
     kConfigOnly},
    {"TraceOnDevFull",
     NeedsDevFull,
     {"--no-png", "--trace", "/dev/full", "--frames", "100000"},
     RLIM_INFINITY,
     kFailure,
     "cannot write the trace /dev/full: No space left on device (the run stopped at frame ",
     kConfigOnly},
    {"PictureIsTheConfigFile",
     Writes("zarn-config/Orvalis.ini", [] { return std::string(kKeptConfig); }),
     {"--png", "@/zarn-config/Orvalis.ini"},
     RLIM_INFINITY,
     kFailure,
     "--png @/zarn-config/Orvalis.ini would overwrite a configuration file",
     kConfigOnly,
     "zarn-config/Orvalis.ini"},
    {"TraceIsTheConfigFileThroughALink",
     [](const std::string& folder) {
         WriteIn(folder, "zarn-config/Orvalis.ini", kKeptConfig);
         std::filesystem::create_symlink("zarn-config/Orvalis.ini", folder + "/link");
         return std::string();
     },
     {"--trace", "@/link"},
     RLIM_INFINITY,
     kFailure,
     "--trace @/link would overwrite a configuration file",
     {"link", "zarn-config", "zarn-config/Orvalis.ini"},
     "zarn-config/Orvalis.ini"},
    {"PictureNamedLikeAConfigFileNotYetThere",
     nullptr,
     {"--png", "@/zarn-config/Other.ini"},
     RLIM_INFINITY,
     kFailure,
     "would overwrite a configuration file",
     {}},
    {"TraceIsThePlugin",
     Writes("p.so", BuiltPlugin),
     {"--plugin", "@/p.so", "--trace", "@/p.so"},
     RLIM_INFINITY,
     kFailure,
     "--trace @/p.so would overwrite the file of --plugin @/p.so",
     {"p.so"},
     "p.so"},
    {"PictureIsThePluginByAnotherPath",
     Writes("p.so", BuiltPlugin),
     {"--plugin", "@/p.so", "--png", "@/./p.so"},
     RLIM_INFINITY,
     kFailure,
     "--png @/./p.so would overwrite the file of --plugin",
     {"p.so"},
     "p.so"},
    {"PictureAndTraceTheSameFile",
     Writes("sub/keep", [] { return std::string(); }),
     {"--png", "@/out", "--trace", "@/sub/../out"},
     RLIM_INFINITY,
     kFailure,
     "--png @/out and --trace @/sub/../out name the same file",
     {"sub", "sub/keep"}},
    {"PictureAndTraceBothDevNull",
     nullptr,
     {"--png", "/dev/null", "--trace", "/dev/null", "--frames", "2"},
     RLIM_INFINITY,
     0,
     "trace:     /dev/null",
     kConfigOnly},
};
#undef OWN_MACHINE
#undef OTHER_MACHINE

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        files.insert(entry.path().lexically_relative(folder).string());
    }
    return files;
}

void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

class FaultTest : public SimTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(FaultTest, EndsClearlyAndLeavesOnlyWhatItShould) {
    const Fault& fault = GetParam();
    const std::string& folder = folder_.Path();
    if (fault.setUp) {
        const std::string whyNot = fault.setUp(folder);
        if (!whyNot.empty()) {
            GTEST_SKIP() << whyNot;
        }
    }
    const std::string kept = fault.keptFile ? ReadFile(InFolder(fault.keptFile)) : "";
    std::vector<std::string> arguments;
    for (const std::string& argument : fault.arguments) {
        arguments.push_back(InTestFolder(argument, folder));
    }
    const SimResult result = RunSimulator(folder, arguments, {fault.fileSizeLimit});

    EXPECT_EQ(result.exitStatus, fault.exitStatus) << result.err;
    const std::string message = InTestFolder(fault.message, folder);
    if (fault.exitStatus == 0) {
        EXPECT_NE(result.out.find(message), std::string::npos) << result.out;
    } else {
        EXPECT_EQ(result.err.rfind("orvalis-sim: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(FilesIn(folder), fault.left);
    if (fault.keptFile) {
        EXPECT_EQ(ReadFile(InFolder(fault.keptFile)), kept) << fault.keptFile;
    }
    struct stat status {};
    if (stat("/dev/full", &status) == 0) {
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << "/dev/full was replaced";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// An output over a library the run has mapped would replace the loader or the game under
// the running process, and every later run with it. A copy of the simulator with its
// stand-ins runs here, so that a fault could harm only the copies.
TEST_F(SimTest, OutputOverALibraryTheRunHasLoadedIsRefused) {
    namespace fs = std::filesystem;
    const fs::path built = fs::path(sim_test::kSimulator).parent_path().parent_path();
    const std::string folder = folder_.Path();
    for (const char* file :
         {"sim/orvalis-sim", "standins/karvo/libKARVO.so", "standins/loader/libZarn.so"}) {
        fs::create_directories(fs::path(folder) / fs::path(file).parent_path());
        fs::copy_file(built / file, fs::path(folder) / file);
    }
    fs::permissions(fs::path(folder) / "sim/orvalis-sim", fs::perms::owner_exec,
                    fs::perm_options::add);
    const std::string program = folder + "/sim/orvalis-sim";
    for (const auto& [option, file] : {std::pair{"--png", "standins/loader/libZarn.so"},
                                       std::pair{"--trace", "standins/karvo/libKARVO.so"},
                                       std::pair{"--dump-world", "sim/orvalis-sim"}}) {
        const std::string path = folder + "/" + file;
        const std::string before = ReadFile(path);
        const SimResult result =
            RunSimulatorCopy(program, folder, {"--plugin", sim_test::kPlugin, option, path});
        EXPECT_EQ(result.exitStatus, kFailure) << option << ": " << result.err;
        EXPECT_NE(result.err.find(std::string(option) + " " + path + " would overwrite "),
                  std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find(", which the run has loaded"), std::string::npos) << result.err;
        EXPECT_EQ(ReadFile(path), before) << file;
    }
}

// In a sanitizer build freed blocks wait in a quarantine, so that the peak would grow with
// every allocation ever made; without it the peak is what the program keeps.
class NoAllocatorQuarantine {
public:
    NoAllocatorQuarantine() {
        const char* before = std::getenv(kVariable);
        if (before != nullptr) {
            before_ = before;
        }
        const std::string options = (before_ ? *before_ + ":" : std::string()) +
                                    "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
        setenv(kVariable, options.c_str(), 1);
    }
    ~NoAllocatorQuarantine() {
        if (before_) {
            setenv(kVariable, before_->c_str(), 1);
        } else {
            unsetenv(kVariable);
        }
    }
    NoAllocatorQuarantine(const NoAllocatorQuarantine&) = delete;
    NoAllocatorQuarantine& operator=(const NoAllocatorQuarantine&) = delete;

private:
    static constexpr const char* kVariable = "ASAN_OPTIONS";
    std::optional<std::string> before_;
};

// The hook's cost is kept in fixed-size memory: fifteen times the frames, the same peak.
TEST_F(SimTest, PeakMemoryDoesNotGrowWithTheFrames) {
    if (!CanFixAddresses()) {
        GTEST_SKIP() << "address randomisation cannot be turned off here, and it moves the peak "
                        "by more than the growth looked for";
    }
    const NoAllocatorQuarantine noQuarantine;
    const std::string& folder = folder_.Path();
    long peakKb[2] = {};
    const char* frames[2] = {"10000", "150000"};
    for (int run = 0; run < 2; ++run) {
        const SimResult result = RunSimulator(
            folder, {"--plugin", sim_test::kIdlePlugin, "--no-png", "--frames", frames[run]},
            {.fixedAddresses = true});
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        peakKb[run] = result.peakResidentKb;
    }
    ASSERT_GT(peakKb[0], 0);
    // 140,000 more frames kept one by one would add 1,100 KiB. With fixed addresses the peak
    // repeats to a page or two, but a run that passes a second prints progress lines, which
    // cost up to 130 KiB once (under the address sanitizer), and under a loaded emulator the
    // peak has been seen to move by 270 KiB.
    EXPECT_LE(peakKb[1], peakKb[0] + 512)
        << "after 10^4 frames: " << peakKb[0] << " KiB, after 1.5 x 10^5: " << peakKb[1] << " KiB";
}

}  // namespace
