// The pictures in docs/ are the current build's own: each is rendered afresh, with the
// settings and options the README names, and compared pixel for pixel. With
// ORVALIS_WRITE_DOCS_PICTURES=1 (scripts/docs_pictures.sh) the fresh renders replace them.
#include "sim_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct IniEdit {
    const char* section;
    const char* key;
    const char* value;
};

struct DocsPicture {
    const char* name;    // the test's name
    const char* file;    // in docs/
    const char* preset;  // presets/PRESET/Orvalis.ini; null: the file a first start writes
    std::vector<IniEdit> edits;
    std::vector<std::string> options;
};

const std::vector<std::string> kFourPanels = {"--panels", "4"};

const DocsPicture kPictures[] = {
    {"Preview", "preview.png", nullptr, {}, {}},
    {"PresetDefault", "preset-default.png", "default", {}, kFourPanels},
    {"PresetSubtle", "preset-subtle.png", "subtle", {}, kFourPanels},
    {"PresetFarSight", "preset-far-sight.png", "far-sight", {}, kFourPanels},
    {"PresetColourVisionSafe",
     "preset-colour-vision-safe.png",
     "colour-vision-safe",
     {},
     kFourPanels},
    // The README's edit: blue shotguns and no money glow, against the defaults' picture.
    {"Edited",
     "edited.png",
     "default",
     {{"Colors", "Shotgun", "0 0 255"}, {"Settings", "DoMoneyGlowing", "0"}},
     kFourPanels},
};

void PrintTo(const DocsPicture& picture, std::ostream* out) {
    *out << picture.file;
}

bool Rewriting() {
    const char* value = std::getenv("ORVALIS_WRITE_DOCS_PICTURES");
    return value != nullptr && std::string(value) == "1";
}

class DocsPictureTest : public SimTest, public ::testing::WithParamInterface<DocsPicture> {};

TEST_P(DocsPictureTest, IsTheBuildsOwnRender) {
    const DocsPicture& wanted = GetParam();
    if (wanted.preset != nullptr) {
        std::string settings =
            ReadFile(std::string(ORVALIS_SOURCE_DIR "/presets/") + wanted.preset + "/Orvalis.ini");
        ASSERT_FALSE(settings.empty()) << "no preset " << wanted.preset;
        for (const IniEdit& edit : wanted.edits) {
            settings = WithIniValue(settings, edit.section, edit.key, edit.value);
        }
        fs::create_directories(InFolder("zarn-config"));
        WriteFile(InFolder(kConfigFile), settings);
    }
    std::vector<std::string> arguments = wanted.options;
    arguments.insert(arguments.end(), {"--png", "fresh.png"});
    const SimResult result = Run(arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const PngPicture fresh(InFolder("fresh.png"));
    ASSERT_TRUE(fresh.Loaded());

    const fs::path docs = fs::path(ORVALIS_SOURCE_DIR) / "docs" / wanted.file;
    if (Rewriting()) {
        // Whole or not at all: a copy beside it, renamed over it.
        const fs::path copy = docs.string() + ".new";
        fs::copy_file(InFolder("fresh.png"), copy, fs::copy_options::overwrite_existing);
        fs::rename(copy, docs);
        std::cout << "written: " << docs.string() << "\n";
        return;
    }
    const PngPicture committed(docs.string());
    ASSERT_TRUE(committed.Loaded()) << docs << " is missing: run scripts/docs_pictures.sh";
    ASSERT_EQ(committed.Width(), fresh.Width()) << docs << ": run scripts/docs_pictures.sh";
    ASSERT_EQ(committed.Height(), fresh.Height()) << docs << ": run scripts/docs_pictures.sh";
    long differing = 0;
    for (int y = 0; y < fresh.Height(); ++y) {
        for (int x = 0; x < fresh.Width(); ++x) {
            differing += committed.At(x, y) != fresh.At(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << docs << " differs from a fresh render in " << differing
                            << " pixels: run scripts/docs_pictures.sh";
}

INSTANTIATE_TEST_SUITE_P(Docs, DocsPictureTest, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
