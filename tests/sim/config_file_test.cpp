// The configuration file under bad input, through the built simulator: a file the loader
// cannot take is named on stderr and kept byte for byte, the plug-in runs on its
// defaults, a save that fails leaves the file as it was, and no temporary stays. The
// summary's config line says which of these happened; any of them ends with exit 1.
#include "sim_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

namespace {

// Relative to the folder the simulator runs in, which is why the expected messages read
// zarn-config/Orvalis.ini without a longer path.
constexpr const char* kConfigFolder = "zarn-config";
// Two frames and no picture are enough, as these cases look only at the configuration file and the
// summary. The set-up of a complete file uses the same arguments for its first start.
constexpr const char* kQuickRun[] = {"--no-png", "--frames", "2"};

// What a folder holds: each entry's kind, and a regular file's bytes.
using FolderContents = std::map<std::string, std::string>;

// Taken before and after the run, so that two maps can be compared. The "file: " and "kind "
// prefixes keep a regular file from ever equalling an entry of another kind. A folder that cannot
// be opened gives an empty map, because the error goes into error_code.
FolderContents ContentsOf(const std::string& folder) {
    FolderContents contents;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // The entry's own type, without following a symbolic link. Only regular files are read
        // below: opening the FIFO of the Fifo case for reading would block the test.
        const auto type = entry.symlink_status().type();
        std::string& held = contents[entry.path().filename().string()];
        if (type == std::filesystem::file_type::regular) {
            held = "file: " + ReadFile(entry.path().string());
        } else {
            held = "kind " + std::to_string(static_cast<int>(type));
        }
    }
    return contents;
}

// The names come out sorted, as the map keeps its keys in order. The test sorts its expected names
// to match.
std::vector<std::string> NamesOf(const FolderContents& contents) {
    std::vector<std::string> names;
    for (const auto& [name, held] : contents) {
        names.push_back(name);
    }
    return names;
}

// Gives a process id that no longer belongs to a process: the child ends at once and is waited
// for. Without the wait it would remain as a zombie and its id would still exist.
pid_t FinishedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        // _exit and not exit, so the child neither flushes the test program's copied output
        // buffers nor runs its exit handlers.
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

// Carries the id of the test process itself, which is alive for the whole simulator run. Calls
// within one process give the same name, so set-up and checks agree on it.
std::string LiveTemporary() {
    return ".Orvalis.ini." + std::to_string(getpid()) + ".k3Ep1t";
}

// Sets up the configuration folder; gives a reason when this machine cannot.
using ConfigFolderSetUp = std::function<std::optional<std::string>(const std::string& folder)>;

// The text is copied into the lambda, because the set-up runs from the case table long after this
// call has returned.
ConfigFolderSetUp FileHolding(std::string text) {
    return [text](const std::string& folder) -> std::optional<std::string> {
        WriteFile(folder + "/Orvalis.ini", text);
        return std::nullopt;
    };
}

// The function given must return false with errno set on failure, since the reason is built from
// errno straight afterwards. That reason makes the test skip the case.
ConfigFolderSetUp Made(std::function<bool(const std::string& path)> make) {
    return [make](const std::string& folder) -> std::optional<std::string> {
        if (!make(folder + "/Orvalis.ini")) {
            return "cannot make it here: " + std::string(std::strerror(errno));
        }
        return std::nullopt;
    };
}

// A complete file as a first start writes it, then with a UTF-8 mark and CRLF line ends.
std::optional<std::string> CompleteWithMarkAndCrlf(const std::string& folder) {
    // The simulator runs in the parent because it makes its configuration folder below the folder
    // it runs in.
    const std::string root = std::filesystem::path(folder).parent_path().string();
    // Needs a folder without Orvalis.ini, so that this run writes all 32 settings. The file must
    // exist before the loop below can convert it.
    if (RunSimulator(root, {std::begin(kQuickRun), std::end(kQuickRun)}).exitStatus != 0) {
        return std::string("the first start failed");
    }
    std::string text = "\xEF\xBB\xBF";
    for (char c : ReadFile(folder + "/Orvalis.ini")) {
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    WriteFile(folder + "/Orvalis.ini", text);
    return std::nullopt;
}

// One of the 32 settings, which leaves the 31 that the "not saved" lines mention. It is 25 bytes
// long, so LargerThan1MiB comes to 25 + 1 + (1048576 - 25) = 1048577 bytes, one over the limit. It
// must stay above the case table, which uses it while globals are initialised in order.
const std::string kSmallFile = "[Settings]\nEmitLight = 0\n";
// Larger than the file-size limit of the full-disk cases, so that no save fits.
const std::string kPaddedFile = "; " + std::string(400, '-') + "\n" + kSmallFile;
// A file-size limit of 256 bytes, which kPaddedFile exceeds with its 403 bytes of comment line and
// 25 of settings. A write past such a limit fails with "File too large", which the expected
// messages quote.
constexpr SimLimits kFullDisk{256};

// One set-up of the folder and what the run must say and leave. fileKept may be true only where
// the set-up makes Orvalis.ini, since the test looks it up in the earlier contents. filesLeft is
// the complete list of names, so an unexpected temporary fails the case.
struct FileCase {
    const char* name;
    ConfigFolderSetUp setUp;
    SimLimits limits;
    int exitStatus;
    const char* configLine;              // a part of the summary's config line
    const char* settingsLine;            // the start of its first settings line
    const char* message;                 // a part of stderr, "" when nothing is said
    bool fileKept;                       // Orvalis.ini stays as it was set up
    std::vector<std::string> filesLeft;  // in the configuration folder; "@" is a live save
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FileCase. Without it a case would be printed as raw bytes.
void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

// Which files the loader refuses, and why, is the loader's own test; three of them here show
// that the reason reaches the player's summary.
const FileCase kConfigFileCases[] = {
    {"Utf16",
     FileHolding(std::string("\xFF\xFE[\0S\0]\0\n\0", 10)),
     {},
     kFailure,
     "(could not be read: it is UTF-16 (little-endian), by its byte-order mark, not UTF-8; left "
     "as it is, the plug-in runs on its defaults)",
     "settings:  refused: nothing was read or written, every setting runs on its default",
     "cannot read configuration file zarn-config/Orvalis.ini: it is UTF-16",
     true,
     {"Orvalis.ini"}},
    {"LargerThan1MiB",
     FileHolding(kSmallFile + ";" + std::string(1048576 - kSmallFile.size(), 'x')),
     {},
     kFailure,
     "(could not be read: it holds more than 1048576 bytes",
     "settings:  refused: nothing was read or written, every setting runs on its default",
     "it holds more than 1048576 bytes",
     true,
     {"Orvalis.ini"}},
    {"Fifo",
     Made([](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }),
     {},
     kFailure,
     "(could not be read: it is a FIFO",
     "settings:  refused: nothing was read or written, every setting runs on its default",
     "zarn-config/Orvalis.ini: it is a FIFO",
     true,
     {"Orvalis.ini"}},
    {"Unreadable",
     [](const std::string& folder) -> std::optional<std::string> {
         // Root reads the file whatever its mode, so the expected refusal could not happen.
         if (geteuid() == 0) {
             return std::string("running as root, which reads a file without read permission");
         }
         WriteFile(folder + "/Orvalis.ini", kSmallFile);
         chmod((folder + "/Orvalis.ini").c_str(), 0);
         return std::nullopt;
     },
     {},
     kFailure,
     "(could not be read: Permission denied",
     "settings:  refused: nothing was read or written, every setting runs on its default",
     "zarn-config/Orvalis.ini: Permission denied",
     true,
     {"Orvalis.ini"}},
    {"DiskFullOnASave",
     FileHolding(kPaddedFile),
     kFullDisk,
     kFailure,
     "(read; could not be saved: cannot write it: File too large",
     "settings:  not saved: 31 settings the file lacks run on their defaults but were not written",
     "cannot save configuration file zarn-config/Orvalis.ini: cannot write it: File too large",
     true,
     {"Orvalis.ini"}},
    {"DiskFullOnAFirstStart",
     [](const std::string&) -> std::optional<std::string> { return std::nullopt; },
     kFullDisk,
     kFailure,
     "(could not be saved: cannot write it: File too large",
     "settings:  not saved: 32 settings the file lacks run on their defaults but were not written",
     "cannot save configuration file zarn-config/Orvalis.ini: cannot write it: File too large",
     false,
     {"Orvalis.ini"}},
    {"TemporaryOfASaveThatDied",
     [](const std::string& folder) -> std::optional<std::string> {
         // Two half-written temporaries that differ in their owner. The one of the finished
         // process must be gone after the run, while the one of the live process, "@" in the list
         // of files left, must stay.
         const std::string dead = ".Orvalis.ini." + std::to_string(FinishedProcess()) + ".x1Y2z3";
         WriteFile(folder + "/" + dead, "[Colors]\nDefa");
         WriteFile(folder + "/" + LiveTemporary(), "[Colors]\nDefa");
         return std::nullopt;
     },
     {},
     kSuccess,
     "(created, every setting with its default)",
     "settings:  created: all 32 written with their defaults",
     "",
     false,
     {"@", "Orvalis.ini"}},
    // Whoever runs, root included: its mode decides, and the file is read, never replaced.
    {"ReadOnlyFileLackingSettings",
     [](const std::string& folder) -> std::optional<std::string> {
         WriteFile(folder + "/Orvalis.ini", kSmallFile);
         // Only after the write, which the mode would otherwise refuse for an ordinary user.
         // Unlike mode 0 in Unreadable, 0444 lets the file be read, so EmitLight is used and only
         // the save of the other 31 settings fails.
         chmod((folder + "/Orvalis.ini").c_str(), 0444);
         return std::nullopt;
     },
     {},
     kFailure,
     "(read; could not be saved: the file is read-only",
     "settings:  not saved: 31 settings the file lacks run on their defaults but were not written",
     "cannot save configuration file zarn-config/Orvalis.ini: the file is read-only",
     true,
     {"Orvalis.ini"}},
    {"ReadOnlyCompleteFile",
     [](const std::string& folder) -> std::optional<std::string> {
         // A complete file leaves nothing to add, so no save is tried and the read-only mode
         // causes no failure: the run ends with success and an empty stderr.
         if (auto failed = CompleteWithMarkAndCrlf(folder)) {
             return failed;
         }
         chmod((folder + "/Orvalis.ini").c_str(), 0444);
         return std::nullopt;
     },
     {},
     kSuccess,
     "Orvalis.ini (read)",
     "settings:  read, all 32 of them",
     "",
     true,
     {"Orvalis.ini"}},
    {"Utf8MarkAndCrlf",
     CompleteWithMarkAndCrlf,
     {},
     kSuccess,
     "Orvalis.ini (read)",
     "settings:  read, all 32 of them",
     "",
     true,
     {"Orvalis.ini"}},
};

class ConfigFileTest : public SimTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ConfigFileTest, SaysWhatBecameOfTheFileAndKeepsIt) {
    const FileCase& c = GetParam();
    const std::string folder = InFolder(kConfigFolder);
    // create_directory returns false for a folder that is already there, so this also requires a
    // fresh start for the case.
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    if (auto cannot = c.setUp(folder)) {
        GTEST_SKIP() << *cannot;
    }
    // Taken after the set-up and before the run, so it holds what the simulator found.
    const FolderContents before = ContentsOf(folder);

    const SimResult result =
        RunSimulator(folder_.Path(), {std::begin(kQuickRun), std::end(kQuickRun)}, c.limits);

    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.err;
    const std::size_t line = result.out.find("config:    ");
    ASSERT_NE(line, std::string::npos) << "no config line:\n" << result.out << result.err;
    // Cut at the end of the line, so the expected part cannot be matched by text further down the
    // summary.
    const std::string configLine = result.out.substr(line, result.out.find('\n', line) - line);
    EXPECT_NE(configLine.find(c.configLine), std::string::npos) << configLine;
    const std::size_t settings = result.out.find("settings:  ");
    ASSERT_NE(settings, std::string::npos) << "no settings line:\n" << result.out;
    // Compared from the label on, as a prefix: the line may continue after the expected words, but
    // nothing may stand between the label and them.
    EXPECT_EQ(result.out.compare(settings, std::strlen(c.settingsLine), c.settingsLine), 0)
        << result.out.substr(settings, result.out.find('\n', settings) - settings);
    if (*c.message == '\0') {
        EXPECT_EQ(result.err, "");
    } else {
        EXPECT_NE(result.err.find(std::string("libZarn: ")), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // One newline means one line on stderr, so a problem is told once and not repeated by a
        // later step.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }

    const FolderContents after = ContentsOf(folder);
    std::vector<std::string> expectedNames;
    for (const std::string& name : c.filesLeft) {
        expectedNames.push_back(name == "@" ? LiveTemporary() : name);
    }
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(NamesOf(after), expectedNames);
    if (c.fileKept) {
        ASSERT_EQ(after.count("Orvalis.ini"), 1u);
        // EXPECT_TRUE on the comparison prints a short sentence on failure, where EXPECT_EQ would
        // print both contents, more than 1 MiB each in the largest case.
        EXPECT_TRUE(before.at("Orvalis.ini") == after.at("Orvalis.ini")) << "Orvalis.ini changed";
    }
    // The name list shows that a live save's temporary is still there; this shows that its bytes
    // were not touched either.
    if (before.count(LiveTemporary()) != 0) {
        EXPECT_EQ(after.at(LiveTemporary()), before.at(LiveTemporary()));
    }
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigFileTest, ::testing::ValuesIn(kConfigFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
