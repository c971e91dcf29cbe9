// One simulated game process: the stand-in game and loader are linked in, the real
// plug-in is loaded by the loader with dlopen, and the log's lines are captured from
// the log library's output on stderr.
#pragma once

#include "karvo_world.h"
#include "loader_test_controls.h"
#include "place_pickup.h"
#include "temporary_folder.h"

#include <cstdint>
#include <string>
#include <vector>

// A line the log library wrote: "<tag> <priority letter> <date> <time> <pid> <tid> <text>".
struct LogLine {
    std::string tag;
    char priority = '?';
    std::string text;
};

// An object's address as a number: its coronas' ids count from it.
inline unsigned long long IdOf(const karvo::Object* object) {
    return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object));
}

class PluginProcess {
public:
    // A fresh configuration folder, a reset world and loader; stderr goes to a file.
    PluginProcess();
    ~PluginProcess();
    PluginProcess(const PluginProcess&) = delete;
    PluginProcess& operator=(const PluginProcess&) = delete;

    // The plug-in's configuration file, "Orvalis.ini", before or after the start.
    void WriteConfig(const std::string& text) const;
    std::string ReadConfig() const;
    bool ConfigExists() const;

    // Loads libOrvalis64.so as the loader does; its OnModLoad runs here.
    zarn_loader::ModLoadResult Start();

    // Runs frames through the game's (hooked) update; returns their calls, update
    // calls included.
    std::vector<karvo::HostCall> RunFrames(int count);

    // Lines written to the log so far.
    std::vector<LogLine> LogLines() const;

private:
    TemporaryFolder folder_;
    std::string stderrPath_;
    int savedStderr_ = -1;
};

// The glow's calls only, without the game's own update.
std::vector<karvo::HostCall> GlowCalls(const std::vector<karvo::HostCall>& calls);

// What the calls asked of the game, without the frame counter, which moves on.
std::vector<karvo::CallDetails> DetailsOf(const std::vector<karvo::HostCall>& calls);
