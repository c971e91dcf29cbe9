/*
 * Starts the plug-in once: it sets the log tag, binds the game, hooks the per-frame update and
 * then loads the settings. Without the loader's main service, or with anything missing in the
 * game, it logs why and hooks nothing. Without the config service it still runs, on the values
 * compiled in.
 */
#include <orvalis/config.h>
#include <orvalis/entry_points.h>
#include <orvalis/logger.h>

#include "host/host_globals.h"
#include "loader/host_binding.h"
#include "loader/settings_load.h"
#include "zarn/main_service.h"

namespace {

constexpr const char* kLogTag = "Orvalis";

// A second call would hook the hook itself: its original would then loop forever.
bool g_loaded = false;

void InstallFrameHook(zarn_services::IZarn& loader, std::uintptr_t processAddress) {
    loader.HookFunction(processAddress, reinterpret_cast<void*>(&HookOf_ProcessGame),
                        reinterpret_cast<void**>(&ProcessGame));
}

}  // namespace

void OnModLoad() {
    if (g_loaded) {
        return;
    }
    // Set before any work, so a start that fails further down is not tried again either.
    g_loaded = true;

    logger->SetTag(kLogTag);

    if (zarn == nullptr) {
        logger->Error(
            "Orvalis stays inactive: the mod loader's service ZarnInterface cannot be had "
            "(libZarn.so and its GetInterface are needed)");
        return;
    }

    HostBinding binding;
    MissingItems missing;
    if (!BindHost(*zarn, binding, missing)) {
        logger->Error("Orvalis stays inactive: not found in the game: %s", missing.Text());
        return;
    }

    // Every binding has succeeded by now; hooking earlier could let a frame run on null globals.
    InstallFrameHook(*zarn, binding.processAddress);

    if (!cfg->bInitialized) {
        logger->Error(
            "Orvalis runs on its built-in settings: the mod loader's service ZarnConfig "
            "cannot be had");
        return;
    }
    LoadSettings(*cfg);
}
