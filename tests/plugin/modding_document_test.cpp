// The modding document shows its example plug-ins and the second one's CMake project exactly
// as the tests build them.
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

// The code block that follows the document's marker line for the example from `file`.
std::string ExampleBlock(const std::string& document, const std::string& file,
                         const std::string& language) {
    const std::string marker = "<!-- example: " + file + " -->\n```" + language + "\n";
    const auto start = document.find(marker);
    if (start == std::string::npos) {
        return {};
    }
    const auto code = start + marker.size();
    const auto end = document.find("\n```\n", code);
    return end == std::string::npos ? std::string() : document.substr(code, end + 1 - code);
}

struct Example {
    const char* file;  // as the document names it
    const char* path;
    const char* language;
};

TEST(ModdingDocument, ShowsTheExamplesAsBuilt) {
    const Example examples[] = {
        {"examples/second_mod.cpp", SECOND_MOD_SOURCE_PATH, "cpp"},
        {"examples/hooking_mod.cpp", HOOKING_MOD_SOURCE_PATH, "cpp"},
        {"examples/CMakeLists.txt", MODDER_PROJECT_PATH, "cmake"},
    };
    const std::string document = ReadFile(MODDING_DOCUMENT_PATH);
    for (const Example& example : examples) {
        const std::string source = ReadFile(example.path);
        ASSERT_FALSE(source.empty()) << example.path;
        EXPECT_EQ(ExampleBlock(document, example.file, example.language), source)
            << "copy " << example.path << " into the example of " << MODDING_DOCUMENT_PATH;
    }
}

}  // namespace
