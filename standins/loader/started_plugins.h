// The plug-ins the loader has started and not yet unloaded: their handles, so that the same
// library is never started twice, and the memory their images span, so that a crash report
// can say whose code was running. Read without a lock or allocation from a signal handler.
#pragma once

#include <cstdint>
#include <string>

namespace zarn_loader {

// The plug-in started under this handle, or null.
const char* StartedPluginPath(void* handle);

// Records a started plug-in; its image is found through the handle.
void AddStartedPlugin(void* handle, const std::string& path);
void RemoveStartedPlugin(void* handle);

// The path of the started plug-in whose image holds the address, or null. Async-signal-safe.
const char* StartedPluginAt(std::uintptr_t address);

}  // namespace zarn_loader
