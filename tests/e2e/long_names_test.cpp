// A modder's store with names longer than 63 characters, kept by the stand-in loader in a
// real file: the first start writes each default under the names cut to 63, the player
// edits those lines, and the next two starts find the edits and keep them.
#include "child_process.h"
#include "temporary_folder.h"
#include "zarn_loader.h"

#include <orvalis/config.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr const char* kStoreName = "LongNames";
const std::string kLongSection = std::string(63, 's') + "-and-more";
const std::string kLongColourKey = std::string(63, 'c') + "-colour";
const std::string kLongCountKey = std::string(63, 'n') + "-count";
constexpr rgba_t kDefaultColour = 0xFF030201u;  // red 1, green 2, blue 3, alpha 255

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// One start of the modder's plug-in: a store of its own, read as it reads it.
struct Read {
    rgba_t colour;
    int count;
};

Read StartAndRead(const std::string& folder) {
    zarn_loader::SetConfigDirectory(folder);
    Config store(kStoreName);
    Read read{};
    read.colour = store.GetColor(kLongColourKey.c_str(), kDefaultColour, kLongSection.c_str());
    const std::unique_ptr<ConfigEntry> entry(
        store.Bind(kLongCountKey.c_str(), 7, kLongSection.c_str()));
    read.count = entry != nullptr ? entry->nIntValue : -1;
    return read;
}

TEST(LongNames, PlayersEditsOfTheWrittenLinesSurviveTwoRestarts) {
    const TemporaryFolder temporary;
    ASSERT_FALSE(temporary.Path().empty());
    const std::string folder = temporary.Path();
    const std::string file = temporary.File(std::string(kStoreName) + ".ini");

    RunInChild([&] {
        const Read first = StartAndRead(folder);
        EXPECT_EQ(first.colour, kDefaultColour);
        EXPECT_EQ(first.count, 7);
    });
    const std::string written = ReadFile(file);
    const std::string colourLine = std::string(63, 'c') + " = 1 2 3 255";
    const std::string countLine = std::string(63, 'n') + " = 7";
    ASSERT_NE(written.find("[" + std::string(63, 's') + "]"), std::string::npos) << written;
    ASSERT_NE(written.find(colourLine), std::string::npos) << written;
    ASSERT_NE(written.find(countLine), std::string::npos) << written;

    const std::string edited =
        Replaced(Replaced(written, colourLine, std::string(63, 'c') + " = 40 50 60 255"), countLine,
                 std::string(63, 'n') + " = 40");
    std::ofstream(file, std::ios::binary) << edited;
    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        RunInChild([&] {
            const Read again = StartAndRead(folder);
            EXPECT_EQ(again.colour, 0xFF3C3228u) << "the player's 40 50 60 255";
            EXPECT_EQ(again.count, 40);
        });
        EXPECT_EQ(ReadFile(file), edited) << "the file keeps what the player wrote";
    }
}

}  // namespace
