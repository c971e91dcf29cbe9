// The plug-in lives in another application's process: a release build needs nothing there
// but the C, math, dynamic-linker and log libraries (the C++ runtime is linked in).
#include "plugin_image.h"
#include "runtime_libraries.h"

#include <gtest/gtest.h>

namespace {

TEST(PluginRuntimeDependencies, AreOnlyTheSystemLibraries) {
#ifdef ORVALIS_SANITIZED_BUILD
    GTEST_SKIP() << "a sanitizer build needs its sanitizer runtimes too";
#endif
    const ElfImage* image = PluginImage();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->neededLibraries.empty());
    for (const std::string& library : image->neededLibraries) {
        EXPECT_TRUE(IsAllowedRuntimeLibrary(library)) << "the plug-in needs " << library;
    }
}

}  // namespace
