// The modding document shows the second plug-in exactly as the tests build it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The code block that follows the document's marker line for the example.
std::string ExampleBlock(const std::string& document) {
    const std::string marker = "<!-- example: tests/plugin/second_mod.cpp -->\n```cpp\n";
    const auto start = document.find(marker);
    if (start == std::string::npos) {
        return {};
    }
    const auto code = start + marker.size();
    const auto end = document.find("\n```\n", code);
    return end == std::string::npos ? std::string() : document.substr(code, end + 1 - code);
}

TEST(ModdingDocument, ShowsTheExampleAsBuilt) {
    const std::string source = ReadFile(SECOND_MOD_SOURCE_PATH);
    ASSERT_FALSE(source.empty()) << SECOND_MOD_SOURCE_PATH;
    EXPECT_EQ(ExampleBlock(ReadFile(MODDING_DOCUMENT_PATH)), source)
        << "copy " << SECOND_MOD_SOURCE_PATH << " into the example of " << MODDING_DOCUMENT_PATH;
}

}  // namespace
