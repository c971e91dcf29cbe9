/*
 * Runs a callback once, right after the first game update that passes through a loader hook.
 * LookAtFirstFrame stores the callback and installs the hook; both sides share the globals below
 * without a lock.
 */
#include "first_frame.h"

#include "loader_names.h"
#include "loader_services.h"

#include <cstdint>

namespace report {
namespace {

using GameUpdateFn = void (*)();

GameUpdateFn g_gameUpdate = nullptr;  // runs the code the hook displaced
void (*g_look)() = nullptr;
bool g_looked = false;

// The game's update thread runs this every frame.
void HookOf_GameUpdate() {
    g_gameUpdate();
    if (!g_looked) {
        g_looked = true;
        g_look();
    }
}

}  // namespace

std::optional<std::string> LookAtFirstFrame(void (*look)()) {
    zarn_services::IZarn* loader = MainService();
    if (loader == nullptr) {
        return std::string("the mod loader's service ") + kMainServiceKey + " cannot be had";
    }
    void* game = loader->GetLibraryHandle(kGameLibrary);
    const std::uintptr_t update = game != nullptr ? loader->GetSymbol(game, kGameUpdate) : 0;
    if (update == 0) {
        return std::string("the game's update is not found in ") + kGameLibrary;
    }
    // Stored before the hook goes in, because the hook calls g_look unchecked.
    g_look = look;
    loader->HookFunction(update, reinterpret_cast<void*>(&HookOf_GameUpdate),
                         reinterpret_cast<void**>(&g_gameUpdate));
    // The pointer starts null, so null here means the loader handed back no original to call.
    if (g_gameUpdate == nullptr) {
        return std::string("the mod loader could not hook the game's update");
    }
    return std::nullopt;
}

}  // namespace report
