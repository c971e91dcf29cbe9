// A crash while the loader runs a plug-in's entry point names the plug-in and the entry
// point, and a crash in a started plug-in's own code (a hook) names that plug-in, in one
// line on stderr before the process dies of the signal as it would have.
#pragma once

namespace zarn_loader {

// Installs the handlers once; later calls do nothing.
void InstallPluginCrashReport();

// While one lives, a crash is reported as one in `entryPoint` of the plug-in at `path`.
// Both texts must outlive it.
class PluginEntryCall {
public:
    PluginEntryCall(const char* path, const char* entryPoint);
    ~PluginEntryCall();
    PluginEntryCall(const PluginEntryCall&) = delete;
    PluginEntryCall& operator=(const PluginEntryCall&) = delete;
};

}  // namespace zarn_loader
