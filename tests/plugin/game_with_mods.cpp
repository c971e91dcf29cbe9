/*
 * Drives one simulated game run for the plug-in tests: it resets loader and world, loads the two
 * plug-ins, steps frames and hands back what each frame called. The recorded lines and the logger
 * pointer are file-level state because the print callback is a plain function with no object to
 * reach, so instances share them. StartOrvalis comes before BlinkInStep, which does nothing until
 * a library handle is kept.
 */
#include "game_with_mods.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::vector<LoggedLine> g_lines;
const Logger* g_logger = nullptr;

void RecordLine(eLogPrio priority, const char* text) {
    // The tag is read as the line arrives, so g_logger must be set before the callback is
    // installed; StartOrvalis keeps that order.
    g_lines.push_back({priority, g_logger->szTag, text});
}

// A variable that is set, even to an empty text, names the file: a run meant for another
// library never falls back to the build tree's unnoticed.
std::string PathFromEnvironment(const char* variable, const char* buildTreePath) {
    const char* named = std::getenv(variable);
    return named != nullptr ? named : buildTreePath;
}

}  // namespace

GameWithMods::GameWithMods() {
    zarn_loader::ResetControls();
    zarn_loader::SetConfigDirectory(folder_.Path());
    karvo::ResetWorld();
    g_lines.clear();
}

GameWithMods::~GameWithMods() = default;

void GameWithMods::WriteConfig(const std::string& name, const std::string& text) const {
    std::ofstream(zarn_loader::ConfigFilePath(name), std::ios::binary) << text;
}

std::string GameWithMods::ReadConfig(const std::string& name) const {
    std::ifstream file(zarn_loader::ConfigFilePath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

zarn_loader::ModLoadResult GameWithMods::StartOrvalis() {
    zarn_loader::ModLoadResult result = zarn_loader::LoadMod(OrvalisLibraryPath(), kGamePackage);
    orvalis_ = result.handle;
    if (orvalis_ != nullptr) {
        // The exported symbol is itself a pointer variable: dlsym gives its address, and one more
        // dereference gives the logger. Lines written during LoadMod come before the callback and
        // are not recorded.
        auto* exported = static_cast<Logger**>(dlsym(orvalis_, "logger"));
        if (exported != nullptr) {
            Logger* orvalisLogger = *exported;
            g_logger = orvalisLogger;
            orvalisLogger->pfnOnPrint = &RecordLine;
        }
    }
    return result;
}

void GameWithMods::BlinkInStep() const {
    if (orvalis_ == nullptr) {
        return;
    }
    if (auto* randomGlowing = static_cast<bool*>(dlsym(orvalis_, "bRandomPickupsGlowing"))) {
        *randomGlowing = false;
    }
}

zarn_loader::ModLoadResult GameWithMods::StartSecondMod() {
    return zarn_loader::LoadMod(SecondModPath(), kGamePackage);
}

std::vector<karvo::HostCall> GameWithMods::RunFrame() {
    // Calls left over from set-up or from loading a plug-in are dropped first, so the result holds
    // this frame's alone.
    karvo::ClearCalls();
    karvo::RunFrame();
    return karvo::TakeCalls();
}

const std::vector<LoggedLine>& GameWithMods::Lines() const {
    return g_lines;
}

std::string OrvalisLibraryPath() {
    return PathFromEnvironment("ORVALIS_TEST_LIBRARY_PATH", ORVALIS_LIBRARY_PATH);
}

std::string SecondModPath() {
    return PathFromEnvironment("ORVALIS_TEST_SECOND_MOD_PATH", SECOND_MOD_PATH);
}

const karvo::Object* PlaceModelPickup(int slot, std::uint16_t model, CVector position) {
    karvo::SetModel(model, {true, {0.0f, 0.0f, 0.0f}, {0.1f, 0.9f, 0.2f}});
    karvo::ObjectSpec object;
    object.modelId = model;
    object.position = position;
    return PlacePickup(slot, object);
}
