// One simulated game process with two plug-ins: the stand-in game and loader are linked
// in, the loader loads libOrvalis64.so and then the second plug-in, and every line
// written through Orvalis's logger is recorded through its pfnOnPrint.
#pragma once

#include <orvalis/logger.h>

#include "karvo_world.h"
#include "loader_test_controls.h"
#include "place_pickup.h"
#include "temporary_folder.h"

#include <cstdint>
#include <string>
#include <vector>

// The package name the game runs as, which the loader gives every plug-in it loads.
inline constexpr const char* kGamePackage = "com.karvo.game";
// A shotgun: Orvalis gives it the full coloured glow.
inline constexpr std::uint16_t kShotgunModel = 349;
// Outer and inner corona both lit, no flicker draw: blink step 5.
inline constexpr std::uint32_t kClockAtStepFive = 5 * 512 + 100;

struct LoggedLine {
    eLogPrio priority;
    std::string tag;  // the logger's tag when the line came
    std::string text;
};

class GameWithMods {
public:
    // A fresh configuration folder, a reset world and loader.
    GameWithMods();
    ~GameWithMods();
    GameWithMods(const GameWithMods&) = delete;
    GameWithMods& operator=(const GameWithMods&) = delete;

    // A configuration file, <name>.ini, in the loader's folder.
    void WriteConfig(const std::string& name, const std::string& text) const;
    std::string ReadConfig(const std::string& name) const;

    // Loads libOrvalis64.so as the loader does and starts recording its logger's lines.
    zarn_loader::ModLoadResult StartOrvalis();
    // Every pickup blinks in step, so that the clock alone sets the blink step.
    void BlinkInStep() const;
    // Loads the second plug-in after it; its OnModLoad runs here.
    zarn_loader::ModLoadResult StartSecondMod();

    // One frame through the game's (hooked) update; its calls.
    std::vector<karvo::HostCall> RunFrame();

    const std::vector<LoggedLine>& Lines() const;

private:
    TemporaryFolder folder_;
    void* orvalis_ = nullptr;
};

// The libOrvalis64.so and the second plug-in that the loader loads: the build tree's, or the
// ones that ORVALIS_TEST_LIBRARY_PATH and ORVALIS_TEST_SECOND_MOD_PATH name, so that the same
// program also runs against the installed package and the modder's out-of-tree build.
std::string OrvalisLibraryPath();
std::string SecondModPath();

// A pickup in `slot` showing an object of the model, which gets a small box.
const karvo::Object* PlaceModelPickup(int slot, std::uint16_t model, CVector position);
