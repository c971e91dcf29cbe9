// A game process without the mod loader's services: the plug-in loads and OnModLoad
// returns without crashing, with one error line.
#include "child_process.h"

#include <orvalis/entry_points.h>
#include <orvalis/logger.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

// Filled by KeepErrors through a plain function pointer, which can carry no state of its own, so
// the list is global.
std::vector<std::string> g_errors;

void KeepErrors(eLogPrio priority, const char* text) {
    if (priority == LOGP_ERROR) {
        g_errors.push_back(text);
    }
}

void LoadAndStartThePlugin() {
    void* plugin = dlopen(ORVALIS_LIBRARY_PATH, RTLD_NOW);
    ASSERT_NE(plugin, nullptr) << dlerror();
    // dlsym gives the address of the exported pointer variable, not its value, hence the extra
    // level of indirection.
    auto** log = static_cast<Logger**>(dlsym(plugin, "logger"));
    auto* onModLoad = reinterpret_cast<void (*)()>(dlsym(plugin, "OnModLoad"));
    ASSERT_NE(log, nullptr);
    ASSERT_NE(onModLoad, nullptr);
    (*log)->pfnOnPrint = KeepErrors;
    // KeepErrors is installed by now, so an error logged during this call lands in g_errors.
    onModLoad();
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_NE(g_errors[0].find("ZarnInterface"), std::string::npos) << g_errors[0];
    EXPECT_EQ(std::string((*log)->szTag), "Orvalis");
}

TEST(NoLoader, WithoutTheLoaderLibrary) {
    RunInChild([] { LoadAndStartThePlugin(); });
}

TEST(NoLoader, WithALoaderLibraryThatLacksGetInterface) {
    RunInChild([] {
        // RTLD_GLOBAL offers its symbols to libraries loaded later, so it goes in before the
        // plug-in.
        ASSERT_NE(dlopen(EMPTY_ZARN_PATH, RTLD_NOW | RTLD_GLOBAL), nullptr) << dlerror();
        LoadAndStartThePlugin();
    });
}

}  // namespace
