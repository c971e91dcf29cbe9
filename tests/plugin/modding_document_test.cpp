// The modding document shows its example plug-ins exactly as the tests build them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace {

std::string ReadFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The code block that follows the document's marker line for the example.
std::string ExampleBlock(const std::string& document, const std::string& name) {
    const std::string marker = "<!-- example: tests/plugin/" + name + " -->\n```cpp\n";
    const auto start = document.find(marker);
    if (start == std::string::npos) {
        return {};
    }
    const auto code = start + marker.size();
    const auto end = document.find("\n```\n", code);
    return end == std::string::npos ? std::string() : document.substr(code, end + 1 - code);
}

TEST(ModdingDocument, ShowsTheExamplesAsBuilt) {
    const std::string document = ReadFile(MODDING_DOCUMENT_PATH);
    for (const auto& [name, path] : {std::pair{"second_mod.cpp", SECOND_MOD_SOURCE_PATH},
                                     std::pair{"hooking_mod.cpp", HOOKING_MOD_SOURCE_PATH}}) {
        const std::string source = ReadFile(path);
        ASSERT_FALSE(source.empty()) << path;
        EXPECT_EQ(ExampleBlock(document, name), source)
            << "copy " << path << " into the example of " << MODDING_DOCUMENT_PATH;
    }
}

}  // namespace
