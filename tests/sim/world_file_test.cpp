// World files: the built-in world written out and read back plays the same run, and each
// kind of mistake in a file ends the run with one line naming the place and the field.
#include "world_file.h"
#include "sim_fixture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string_view>

namespace {

// A trace line without the addresses, which move from process to process.
nlohmann::json WithoutAddresses(nlohmann::json value) {
    // Works on its own copy and walks down through objects and lists, so an address is found at
    // any depth while other values stay as they are.
    if (value.is_object()) {
        // The id is dropped whatever its form, since one written as a plain number would slip past
        // the 0x check below.
        value.erase("id");
        for (auto& [key, inner] : value.items()) {
            // The loop variable is a reference, so the assignment changes the copy in place.
            inner = WithoutAddresses(inner);
        }
    } else if (value.is_array()) {
        for (auto& inner : value) {
            inner = WithoutAddresses(inner);
        }
    } else if (value.is_string() && value.get<std::string>().rfind("0x", 0) == 0) {
        // A fixed word replaces the address, so the comparison still notices when one run has an
        // address where the other has something else.
        value = "address";
    }
    return value;
}

// Keeps the start record as the first element, so the comparison covers the settings and pickups
// written there as well as the calls.
std::vector<nlohmann::json> TraceOf(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::istringstream text(ReadFile(path));
    std::string line;
    while (std::getline(text, line)) {
        lines.push_back(WithoutAddresses(nlohmann::json::parse(line)));
    }
    return lines;
}

// Dumps the built-in world, then plays it once from the program and once from the file with
// otherwise equal options. Picture and trace must agree, which shows that the dump loses nothing
// the run depends on.
TEST_F(SimTest, DumpedWorldPlaysTheSameRunAsTheBuiltInOne) {
    const SimResult dump = Run({"--dump-world", "world.json"});
    ASSERT_EQ(dump.exitStatus, 0) << dump.err;
    EXPECT_NE(dump.out.find("76 pickups"), std::string::npos) << dump.out;
    EXPECT_FALSE(std::filesystem::exists(InFolder(kConfigFile))) << "the dump ran the plug-in";
    const nlohmann::json world = nlohmann::json::parse(ReadFile(InFolder("world.json")));
    EXPECT_EQ(world.at("pickups").size(), 76u);
    EXPECT_EQ(world.at("camera"), nlohmann::json::array({0.0, 0.0, 2.0}));

    // The pickups' blink phases differ by their objects' addresses, so that a few frames
    // already show each step; reading the trace is what costs.
    const std::vector<std::string> common = {"--frames", "4", "--panels", "2"};
    // The two runs share a folder, so each gets its own names for trace and picture; with equal
    // names the second run would overwrite what the first left for the comparison.
    std::vector<std::string> builtIn = common;
    builtIn.insert(builtIn.end(), {"--trace", "built-in.jsonl", "--png", "built-in.png"});
    std::vector<std::string> fromFile = common;
    fromFile.insert(fromFile.end(),
                    {"--world", "world.json", "--trace", "file.jsonl", "--png", "file.png"});
    const SimResult first = Run(builtIn);
    const SimResult second = Run(fromFile);
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    ASSERT_EQ(second.exitStatus, 0) << second.err;
    // The simulator reports the world by its full path although it was given a relative one.
    EXPECT_NE(second.out.find("from " + InFolder("world.json")), std::string::npos) << second.out;

    // The pictures are compared byte for byte; they hold no addresses that would need taking out.
    EXPECT_EQ(ReadFile(InFolder("built-in.png")), ReadFile(InFolder("file.png")));
    const auto builtInTrace = TraceOf(InFolder("built-in.jsonl"));
    const auto fileTrace = TraceOf(InFolder("file.jsonl"));
    // Must hold before the loop, which uses one index for both traces.
    ASSERT_EQ(builtInTrace.size(), fileTrace.size());
    for (std::size_t i = 0; i < builtInTrace.size(); ++i) {
        // Stops at the first difference, since one shifted call would make the lines after it
        // differ as well.
        ASSERT_EQ(builtInTrace[i], fileTrace[i]) << "line " << i + 1;
    }
}

// One faulty world and the start of the complaint it must give. The same entries serve the parser
// test and, for a few names, the test that runs the simulator.
struct Mistake {
    const char* name;
    // A std::string and not a C string, because some worlds are built at run time and the UTF-16
    // one holds zero bytes. That one passes its length of 6 explicitly; without it the text would
    // end after the third byte.
    std::string world;
    const char* message;  // a part of the one line on stderr, after "orvalis-sim: <file>: "
};

// Depth 2 gives "[[]]": valid JSON, so the complaint has to be about the nesting and not about the
// syntax.
std::string NestedLists(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// A world of `count` pickups, each without a slot of its own.
std::string WorldOfPickups(int count) {
    // Only the first entry goes without a leading comma, which keeps the list valid JSON for any
    // count, and a count of 0 gives an empty list.
    std::string pickups;
    for (int i = 0; i < count; ++i) {
        pickups += std::string(i == 0 ? "" : ",") + R"({"model": 349, "position": [0, 0, 1]})";
    }
    return R"({"camera": [0, 0, 2], "pickups": [)" + pickups + "]}";
}

// A world of `count` models without a box, models 0 to count - 1.
std::string WorldOfModels(int count) {
    // Counting up gives each entry a different model, so a long list is refused for its length and
    // not for a model listed twice.
    std::string models;
    for (int i = 0; i < count; ++i) {
        models += std::string(i == 0 ? "" : ",") + R"({"model": )" + std::to_string(i) +
                  R"(, "box": null})";
    }
    return R"({"camera": [0, 0, 2], "models": [)" + models + R"(], "pickups": []})";
}

// Each message is matched from its first character, so it has to begin with the place, from the
// outside in: the list entry with its slot and model where known, then the field, then the corner
// or row inside it. Cases for a limit sit just beyond it, such as 621 pickups for a table of 620
// or one byte more than 1024 KiB. Names must be unique, as they become test names and MistakeNamed
// looks entries up by them.
const Mistake kWorldFileMistakes[] = {
    {"NotJson", R"({"camera": [0, 0, 2], )", "not a JSON document: parse error at line 1"},
    {"NotAnObject", R"([1, 2])", "the world must be an object {...}, not [1,2]"},
    {"UnknownField", R"({"camera": [0, 0, 2], "pickups": [], "camara": 1})",
     "unknown field \"camara\""},
    {"CameraMissing", R"({"pickups": []})", "\"camera\" is missing"},
    {"PickupsMissing", R"({"camera": [0, 0, 2]})", "\"pickups\" is missing"},
    {"CameraNotThreeNumbers", R"({"camera": [0, 0], "pickups": []})",
     "\"camera\" must be three numbers [x, y, z], not [0,0]"},
    {"ClockNegative", R"({"camera": [0, 0, 2], "clockStartMs": -1, "pickups": []})",
     "\"clockStartMs\" must be a whole number from 0 to 4294967295, not -1"},
    {"PositionNotNumbers",
     R"({"camera": [0, 0, 2], "pickups": [{"slot": 4, "model": 349, "position": [0, "a", 1]}]})",
     "pickups[0] (slot 4, model 349): \"position[1]\" must be a number from -100000 to 100000, "
     "not \"a\""},
    // Numbers beyond a float, and finite ones whose differences would overflow in the game.
    {"CameraBeyondAFloat", R"({"camera": [1e39, 0, 0], "pickups": []})",
     "\"camera[0]\" must be a number from -100000 to 100000, not 1e+39"},
    {"NumberBeyondADouble", R"({"camera": [1e400, 0, 0], "pickups": []})",
     "not a JSON document: number overflow parsing '1e400'"},
    {"BoxBeyondTheWorld",
     R"({"camera": [0, 0, 2], "models": [{"model": 349, "box": {"min": [-3.4e38, 0, 0],
        "max": [3.4e38, 1, 1]}}], "pickups": []})",
     "models[0] (model 349): \"box\": \"min[0]\" must be a number from -100000 to 100000, not "
     "-3.4e+38"},
    {"MatrixBeyondTheWorld",
     R"({"camera": [0, 0, 2], "pickups": [{"model": 349, "position": [0, 0, 1],
        "matrix": {"row0": [1, 0, 0], "row1": [0, 1e6, 0], "row2": [0, 0, 1]}}]})",
     "pickups[0] (slot 0, model 349): \"matrix\": \"row1[1]\" must be a number from -100000 to "
     "100000, not 1000000.0"},
    {"HeadingNotFinite",
     R"({"camera": [0, 0, 2], "pickups": [{"model": 349, "position": [0, 0, 1], "heading": "x"}]})",
     "pickups[0] (slot 0, model 349): \"heading\" must be a finite number, not \"x\""},
    {"NestedTooDeep", NestedLists(60000), "lists and objects nest deeper than 32 levels"},
    {"KeyTwice", R"({"camera": [0, 0, 2], "camera": [5, 0, 2], "pickups": []})",
     "the field \"camera\" is given twice in one object; give each field once"},
    {"UnknownFieldWithALineBreak", "{\"camera\": [0, 0, 2], \"pickups\": [], \"a\\nb\": 1}",
     "unknown field \"a\\nb\""},
    {"PickupKeyTwice",
     R"({"camera": [0, 0, 2], "pickups": [{"model": 349, "position": [0, 0, 1], "model": 350}]})",
     "the field \"model\" is given twice in one object"},
    {"MorePickupsThanTheTable", WorldOfPickups(621),
     "\"pickups\" lists 621 pickups; the game's table holds 620 (slots 0 to 619)"},
    {"MoreModelsThanTheGame", WorldOfModels(1025),
     "\"models\" lists 1025 models; the game holds at most 1024"},
    {"HeadingBeyondADouble",
     R"({"camera": [0, 0, 2], "pickups": [{"model": 349, "position": [0, 0, 1], "heading": -1e400}]})",
     "not a JSON document: number overflow parsing '-1e400'"},
    {"Utf16WithByteOrderMark", std::string("\xFF\xFE{\0}\0", 6),
     "the file is UTF-16 text (saved as \"Unicode\"); save it as UTF-8"},
    {"LargerThanAWorld", std::string(1024 * 1024 + 1, ' '),
     "the file is larger than a world can be (1024 KiB)"},
    {"PositionMissing", R"({"camera": [0, 0, 2], "pickups": [{"model": 349}]})",
     "pickups[0] (slot 0, model 349): \"position\" is missing"},
    {"ModelMissing", R"({"camera": [0, 0, 2], "pickups": [{"position": [0, 0, 1]}]})",
     "pickups[0] (slot 0): \"model\" is missing"},
    {"ModelNotWhole",
     R"({"camera": [0, 0, 2], "pickups": [{"model": 349.5, "position": [0, 0, 1]}]})",
     "pickups[0] (slot 0): \"model\" must be a whole number from 0 to 65535, not 349.5"},
    {"GlowByteTooLarge",
     R"({"camera": [0, 0, 2], "pickups": [{"model": 1, "position": [0, 0, 1]},
        {"slot": 7, "model": 349, "position": [0, 0, 1], "glowByte": 300}]})",
     "pickups[1] (slot 7, model 349): \"glowByte\" must be a whole number from 0 to 255, not 300"},
    {"FlagsNotANumber",
     R"({"camera": [0, 0, 2], "pickups": [{"model": 349, "position": [0, 0, 1], "flags": "8"}]})",
     "pickups[0] (slot 0, model 349): \"flags\" must be a whole number from 0 to 255, not \"8\""},
    {"ObjectStateTooLarge",
     R"({"camera": [0, 0, 2], "pickups": [{"model": 349, "position": [0, 0, 1], "objectState": 2147483648}]})",
     "pickups[0] (slot 0, model 349): \"objectState\" must be a whole number from -2147483648 to "
     "2147483647, not 2147483648"},
    {"SlotBeyondTheTable",
     R"({"camera": [0, 0, 2], "pickups": [{"slot": 620, "model": 349, "position": [0, 0, 1]}]})",
     "pickups[0]: \"slot\" must be a whole number from 0 to 619, not 620"},
    {"SlotTwice",
     R"({"camera": [0, 0, 2], "pickups": [{"slot": 3, "model": 349, "position": [0, 0, 1]},
        {"slot": 3, "model": 350, "position": [1, 0, 1]}]})",
     "pickups[1]: slot 3 is taken already, by pickups[0]"},
    {"UnknownPickupField",
     R"({"camera": [0, 0, 2], "pickups": [{"model": 349, "position": [0, 0, 1], "colour": 1}]})",
     "pickups[0] (slot 0, model 349): unknown field \"colour\""},
    {"HeadingAndMatrix",
     R"({"camera": [0, 0, 2], "pickups": [{"model": 349, "position": [0, 0, 1], "heading": 0,
        "matrix": {"row0": [1, 0, 0], "row1": [0, 1, 0], "row2": [0, 0, 1]}}]})",
     "pickups[0] (slot 0, model 349): give \"heading\" or \"matrix\", not both"},
    {"MatrixRowMissing",
     R"({"camera": [0, 0, 2], "pickups": [{"model": 349, "position": [0, 0, 1],
        "matrix": {"row0": [1, 0, 0], "row1": [0, 1, 0]}}]})",
     "pickups[0] (slot 0, model 349): \"matrix\": \"row2\" is missing"},
    {"ObjectFieldWithoutObject",
     R"({"camera": [0, 0, 2], "pickups": [{"slot": 2, "object": false, "model": 349}]})",
     "pickups[0] (slot 2): \"model\" belongs to an object, and \"object\": false says there is "
     "none"},
    {"ObjectNotASwitch", R"({"camera": [0, 0, 2], "pickups": [{"object": 0}]})",
     "pickups[0]: \"object\" must be true or false, not 0"},
    {"ModelTwice",
     R"({"camera": [0, 0, 2], "models": [{"model": 349, "box": null}, {"model": 349, "box": null}],
        "pickups": []})",
     "models[1]: model 349 is listed already, in models[0]"},
    {"BoxNotAnObject",
     R"({"camera": [0, 0, 2], "models": [{"model": 349, "box": [1, 2]}], "pickups": []})",
     "models[0] (model 349): \"box\" (or null for a model info without one) must be an object"},
    {"BoxCornerMissing",
     R"({"camera": [0, 0, 2], "models": [{"model": 349, "box": {"min": [0, 0, 0]}}], "pickups": []})",
     "models[0] (model 349): \"box\": \"max\" is missing"},
    {"PickupsNotAList", R"({"camera": [0, 0, 2], "pickups": {}})",
     "\"pickups\" must be a list [...], not {}"},
};

// Without this GoogleTest would print the bytes of the struct for a failing case, which say
// nothing about which world it was.
void PrintTo(const Mistake& mistake, std::ostream* out) {
    *out << mistake.name;
}

// Has to appear in the error for each mistake, so that the player learns how to get a file that
// works.
constexpr const char* kDumpWorldHint =
    "--dump-world FILE writes the built-in world as a valid file";

// Needs no SimTest folder, because the parser takes the text directly and no simulator is started.
class WorldMistakeTest : public ::testing::TestWithParam<Mistake> {};

TEST_P(WorldMistakeTest, IsOneLineNamingThePlace) {
    const Mistake& mistake = GetParam();
    // The second argument is only the name to put in front of the message; no such file is written
    // here.
    const sim::WorldFileRead read = sim::ParseWorld(mistake.world, "world.json");

    // A mistake must leave no scene at all, not a partly filled one.
    EXPECT_FALSE(read.scene.has_value());
    // This matters most for UnknownFieldWithALineBreak: its key holds a real line break once the
    // JSON is decoded, and the message must show it escaped as \n to stay on one line.
    EXPECT_EQ(read.error.find('\n'), std::string::npos) << "not one line: " << read.error;
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix. Any text ahead of the file name fails it.
    EXPECT_EQ(read.error.rfind(std::string("world.json: ") + mistake.message, 0), 0u) << read.error;
    EXPECT_NE(read.error.find(kDumpWorldHint), std::string::npos) << read.error;
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldMistakeTest, ::testing::ValuesIn(kWorldFileMistakes),
                         [](const auto& info) { return std::string(info.param.name); });

// Returns a reference into the table, which lives as long as the program, so callers may keep it.
const Mistake& MistakeNamed(std::string_view name) {
    for (const Mistake& mistake : kWorldFileMistakes) {
        if (name == mistake.name) {
            return mistake;
        }
    }
    // A misspelt name fails the test that asked for it. The first entry is returned only because
    // the function has to return something.
    ADD_FAILURE() << "no mistake " << name;
    return kWorldFileMistakes[0];
}

// The parser's line reaches the player as the simulator's one line on stderr, and the
// plug-in is never started on a world it cannot read.
TEST_F(SimTest, AWorldMistakeEndsTheRunWithItsLine) {
    // One world that is broken JSON, one with a wrong field and one refused for its size; the full
    // table is covered by WorldMistakeTest without starting a process.
    for (const char* name : {"NotJson", "PositionNotNumbers", "LargerThanAWorld"}) {
        SCOPED_TRACE(name);
        const Mistake& mistake = MistakeNamed(name);
        // Each pass overwrites the world of the pass before, so the three cases can share one
        // folder.
        WriteFile(InFolder("world.json"), mistake.world);
        const SimResult result = Run({"--world", "world.json"});

        EXPECT_EQ(result.exitStatus, 1) << result.err;
        // The first line break must be the last character, which means exactly one finished line.
        // With empty output both sides wrap to the largest size_t, so it is the message check
        // below that demands text.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "not one line: " << result.err;
        EXPECT_NE(result.err.find(std::string("orvalis-sim: world.json: ") + mistake.message),
                  std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find(kDumpWorldHint), std::string::npos) << result.err;
        // Nothing may be printed about a run that did not take place.
        EXPECT_EQ(result.out, "");
        // A started plug-in leaves its config file in the folder, so a missing file shows that the
        // world was refused first.
        EXPECT_FALSE(std::filesystem::exists(InFolder(kConfigFile))) << "the plug-in was started";
    }
}

// The game's tables filled to the last place are worlds, not mistakes.
TEST(WorldParse, TakesTablesFilledToTheLastPlace) {
    // The expected counts stand beside the text, so that a parser which quietly dropped the last
    // entry would be caught.
    struct Full {
        const char* name;
        std::string world;
        std::size_t models;
        std::size_t pickups;
    };
    // The counterparts of the mistakes one step further on: 620 pickups against 621, 1024 models
    // against 1025, slot 619 against 620. The last case also takes the highest model number, and a
    // heading that is finite as a double but far too large for a float.
    const Full cases[] = {
        {"620 pickups", WorldOfPickups(620), 0, 620},
        {"1024 models", WorldOfModels(1024), 1024, 0},
        {"the last slot",
         R"({"camera": [0, 0, 2], "pickups": [{"slot": 619, "model": 65535, "position": [0, 0, 1],
            "heading": 1.7e308}]})",
         0, 1},
    };
    for (const Full& c : cases) {
        SCOPED_TRACE(c.name);
        const sim::WorldFileRead read = sim::ParseWorld(c.world, "world.json");
        EXPECT_EQ(read.error, "");
        // The scene is empty when parsing failed, and reading through it would be undefined, so
        // the loop goes on to the next case.
        if (!read.scene) {
            continue;
        }
        EXPECT_EQ(read.scene->models.size(), c.models);
        EXPECT_EQ(read.scene->pickups.size(), c.pickups);
    }
}

// Covers paths that cannot be read as a file at all, so the reason comes from opening them and not
// from the parser.
TEST_F(SimTest, WorldThatIsNoFileIsNamed) {
    // Gives the second case a path that exists, so that it is not refused merely as missing.
    std::filesystem::create_directory(InFolder("folder.json"));
    // std::pair turns both literals into const char*, so the two pairs have one type and can share
    // a list despite their different lengths.
    for (const auto& [world, reason] :
         {std::pair{"none.json", "No such file or directory"},
          std::pair{"folder.json", "it is a folder, not a world file"}}) {
        const SimResult result = Run({"--world", world});
        EXPECT_EQ(result.exitStatus, 1) << world;
        // The world is named as it was typed on the command line, not by its full path.
        EXPECT_NE(result.err.find(std::string("cannot read the world ") + world + ": " + reason),
                  std::string::npos)
            << result.err;
    }
}

// A heading far beyond one turn is the same heading: the game gets finite positions.
TEST_F(SimTest, HugeHeadingGivesTheGameFiniteNumbers) {
    // 3e38 still fits in a float, whose largest value is about 3.4e38, but multiplying it by as
    // little as 1.2 would overflow to infinity. The box is there so that the heading also turns
    // the points of the faint coronas.
    WriteFile(InFolder("world.json"),
              R"({"camera": [0, 0, 2], "models": [{"model": 349, "box": {"min": [-1, -0.2, -0.1],
                  "max": [1, 0.2, 0.1]}}], "pickups": [{"model": 349, "position": [1, 1, 1],
                  "heading": 3e38}]})");
    const SimResult result =
        Run({"--world", "world.json", "--frames", "1", "--no-png", "--trace", "trace.jsonl"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::string trace = ReadFile(InFolder("trace.jsonl"));
    // Makes sure there are positions to look at; a trace without glow calls could pass the search
    // for null without showing anything.
    EXPECT_NE(trace.find("RegisterCorona"), std::string::npos);
    // The trace writes a number that is not finite as null.
    EXPECT_EQ(trace.find("null"), std::string::npos) << trace.substr(0, 2000);
}

}  // namespace
