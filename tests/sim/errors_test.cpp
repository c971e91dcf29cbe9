// What the simulator refuses: each case ends with one line on stderr naming the fault,
// nothing on stdout, no picture, and its own exit status.
#include "sim_fixture.h"

#include "sim_test_paths.h"

#include <filesystem>

namespace {

// Starts the simulator once per Refusal with arguments it must turn down, and checks the exit
// status, both output streams and the files left behind. The table gives the arguments and the
// expected outcome; RefusalTest replaces "@" in them by its own folder, runs, and compares. A last
// test, outside the table, covers --help, which must succeed instead.
struct Refusal {
    // Also the end of the test's name, so it must be unique and hold nothing but letters, digits
    // and underscores, as GoogleTest demands.
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the test's folder
    int exitStatus;
    // May hold "@" as well, since some messages repeat a path from the arguments.
    const char* message;  // a part of the one line on stderr
};

// kUsage and kFailure are told apart on purpose: a value such as "abc" for --step-ms is a usage
// error, while a well-formed path that cannot be loaded, read or written is a failure.
// StartTooLarge is 2 to the power of 32, the first number that no longer fits 32 unsigned bits.
const Refusal kRefusals[] = {
    {"MissingPlugin", {"--plugin", "@/libNothing.so"}, kFailure, "cannot load plug-in @/"},
    {"NotALibrary", {"--plugin", "@/not-a-library.so"}, kFailure, "cannot load plug-in"},
    {"NoOnModLoad",
     {"--plugin", sim_test::kPluginWithoutOnModLoad},
     kFailure,
     "has no entry point OnModLoad"},
    {"OtherGame",
     {"--plugin", sim_test::kPluginForOtherGame},
     kFailure,
     "needs the game \"com.other.game\", not \"com.karvo.game\""},
    {"MissingMod", {"--mod", "@/libNothing.so"}, kFailure, "cannot load plug-in @/libNothing.so"},
    {"ModWithoutOnModLoad",
     {"--mod", sim_test::kPluginWithoutOnModLoad},
     kFailure,
     "has no entry point OnModLoad"},
    {"ModNeedingOrvalisBeforeIt",
     {"--mod-first", sim_test::kSecondMod},
     kFailure,
     "libOrvalis64.so: cannot open shared object file"},
    {"TwoModsInOneOption", {"--mod", "@/a.so", "@/b.so"}, kUsage, "b.so"},
    {"PictureInMissingFolder", {"--png", "@/none/p.png"}, kFailure, "cannot write the picture"},
    {"PictureIsAFolder", {"--png", "@"}, kFailure, "cannot write the picture @: it is a folder"},
    {"TraceInMissingFolder", {"--trace", "@/none/t.jsonl"}, kFailure, "cannot write the trace"},
    {"ConfigFolderIsAFile",
     {"--config-dir", "@/not-a-library.so"},
     kFailure,
     "cannot write configuration files in"},
    {"StepNotANumber", {"--step-ms", "abc"}, kUsage, "--step-ms"},
    {"StepZero", {"--step-ms", "0"}, kUsage, "--step-ms"},
    {"FramesNegative", {"--frames", "-2"}, kUsage, "--frames"},
    {"StartTooLarge", {"--start-ms", "4294967296"}, kUsage, "--start-ms"},
    {"PanelsTooMany", {"--panels", "33"}, kUsage, "--panels"},
    {"UnknownOption", {"--colour", "red"}, kUsage, "--colour"},
    {"ValueMissing", {"--png"}, kUsage, "--png"},
    {"EmptyFileName", {"--trace", ""}, kUsage, "--trace"},
    {"PictureAndNoPicture", {"--png", "p.png", "--no-png"}, kUsage, "--no-png"},
    {"UnloadAfterTheLastFrame",
     {"--frames", "4", "--unload-after", "4"},
     kUsage,
     "--unload-after 4 leaves no frame to run after the unload: the run has 4 frames"},
    {"UnloadNegative", {"--unload-after", "-1"}, kUsage, "--unload-after"},
    {"UnloadWithoutAPlugin",
     {"--plugin", "none", "--unload-after", "1"},
     kUsage,
     "--unload-after needs a plug-in to unload: --plugin none loads none"},
    {"WorldMissing", {"--world", "@/none.json"}, kFailure, "cannot read the world @/none.json"},
    {"DumpWorldOverTheWorld",
     {"--world", "@/not-a-library.so", "--dump-world", "@/not-a-library.so"},
     kFailure,
     "would overwrite the file of --world"},
    {"ExplainNotASlot", {"--explain", "twelve"}, kUsage, "--explain twelve: give a slot from 0"},
    {"ExplainSlotBeyondTheTable", {"--explain", "620"}, kUsage, "--explain 620"},
    {"ExplainModelNotInTheWorld",
     {"--explain", "model:4242"},
     kUsage,
     "--explain model:4242: no pickup of model 4242 in the world"},
    {"TraceFilterWithoutTrace",
     {"--trace-filter", "slot:1"},
     kUsage,
     "--trace-filter needs --trace"},
    {"TraceFilterUnknownKind",
     {"--trace", "@/t.jsonl", "--trace-filter", "colour:1"},
     kUsage,
     "--trace-filter colour:1: give slot:N, model:ID or function:NAME"},
    {"TraceFilterUnknownFunction",
     {"--trace", "@/t.jsonl", "--trace-filter", "function:Draw"},
     kUsage,
     "--trace-filter function:Draw: the functions are CGame::Process"},
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

// WithParamInterface rather than TestWithParam: SimTest is already a GoogleTest fixture, and
// TestWithParam would bring in a second ::testing::Test base.
class RefusalTest : public SimTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, EndsWithOneLineAndItsExitStatus) {
    const Refusal& refusal = GetParam();
    // Written for each case, though only some name it: it serves as a plug-in that is no library,
    // as a file where a folder is wanted, and as the world that --dump-world must not overwrite.
    WriteFile(InFolder("not-a-library.so"), "this is text\n");
    std::vector<std::string> arguments;
    for (const std::string& argument : refusal.arguments) {
        arguments.push_back(InTestFolder(argument, folder_.Path()));
    }
    const SimResult result = Run(arguments);

    EXPECT_EQ(result.exitStatus, refusal.exitStatus) << result.err;
    // rfind from position 0 can match only at the very start, so this tests for the prefix.
    EXPECT_EQ(result.err.rfind("orvalis-sim: ", 0), 0u) << result.err;
    // The first line break must be the last character. Empty output would pass this comparison, as
    // both sides become npos, but the prefix check above fails on it.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "not one line: " << result.err;
    EXPECT_NE(result.err.find(InTestFolder(refusal.message, folder_.Path())), std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(std::filesystem::exists(InFolder(kPictureFile)));
    // The cases with "@/none/..." name a folder that does not exist; the simulator must refuse it,
    // not create it.
    EXPECT_FALSE(std::filesystem::exists(InFolder("none")));
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimTest, HelpNamesEveryOption) {
    const SimResult result = Run({"--help"});
    EXPECT_EQ(result.exitStatus, 0);
    for (const char* option :
         {"--plugin", "--mod", "--mod-first", "--config-dir", "--png", "--no-png", "--trace",
          "--step-ms", "--start-ms", "--frames", "--panels", "--panel-size", "--world",
          "--dump-world", "--explain", "--trace-filter"}) {
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    }
    // A normal first run writes this file, so its absence shows that --help ends before a plug-in
    // has set up its configuration.
    EXPECT_FALSE(std::filesystem::exists(InFolder(kConfigFile)));
}

}  // namespace
