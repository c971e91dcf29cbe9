#include "plugin_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <variant>

namespace {

constexpr const char* kGamePackage = "com.karvo.game";
constexpr const char* kConfigName = "Orvalis";

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

PluginProcess::PluginProcess() {
    zarn_loader::ResetControls();
    zarn_loader::SetConfigDirectory(folder_.Path());
    karvo::ResetWorld();
    stderrPath_ = folder_.File("stderr.log");
    // Text still buffered belongs to the old stderr; unflushed, it would end up in the captured
    // log.
    std::fflush(stderr);
    savedStderr_ = dup(STDERR_FILENO);
    const int file = open(stderrPath_.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    // From here descriptor 2 refers to the file by itself, so the descriptor from open can be
    // closed.
    dup2(file, STDERR_FILENO);
    close(file);
}

PluginProcess::~PluginProcess() {
    std::fflush(stderr);
    dup2(savedStderr_, STDERR_FILENO);
    close(savedStderr_);
}

void PluginProcess::WriteConfig(const std::string& text) const {
    std::ofstream(zarn_loader::ConfigFilePath(kConfigName), std::ios::binary) << text;
}

std::string PluginProcess::ReadConfig() const {
    return ReadFile(zarn_loader::ConfigFilePath(kConfigName));
}

bool PluginProcess::ConfigExists() const {
    return std::filesystem::exists(zarn_loader::ConfigFilePath(kConfigName));
}

zarn_loader::ModLoadResult PluginProcess::Start() {
    return zarn_loader::LoadMod(ORVALIS_LIBRARY_PATH, kGamePackage);
}

std::vector<karvo::HostCall> PluginProcess::RunFrames(int count) {
    // Drops calls recorded earlier, so the result holds just these frames.
    karvo::ClearCalls();
    for (int frame = 0; frame < count; ++frame) {
        karvo::RunFrame();
    }
    return karvo::TakeCalls();
}

std::vector<LogLine> PluginProcess::LogLines() const {
    std::fflush(stderr);
    std::vector<LogLine> lines;
    std::istringstream text(ReadFile(stderrPath_));
    std::string line;
    while (std::getline(text, line)) {
        std::istringstream fields(line);
        LogLine parsed;
        std::string date, time, pid, tid;
        // priority is a char, so it takes one letter; a line with fewer than six leading fields is
        // no log line and is skipped.
        if (!(fields >> parsed.tag >> parsed.priority >> date >> time >> pid >> tid)) {
            continue;
        }
        std::getline(fields >> std::ws, parsed.text);
        lines.push_back(parsed);
    }
    return lines;
}

std::vector<karvo::HostCall> GlowCalls(const std::vector<karvo::HostCall>& calls) {
    std::vector<karvo::HostCall> glow;
    for (const karvo::HostCall& call : calls) {
        if (!std::holds_alternative<karvo::GameProcessCall>(call.details)) {
            glow.push_back(call);
        }
    }
    return glow;
}

std::vector<karvo::CallDetails> DetailsOf(const std::vector<karvo::HostCall>& calls) {
    std::vector<karvo::CallDetails> details;
    for (const karvo::HostCall& call : calls) {
        details.push_back(call.details);
    }
    return details;
}
