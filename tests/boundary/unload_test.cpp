// The hook stays in the game's update for good, so the plug-in must never be unmapped:
// its dynamic section tells the dynamic linker to keep it loaded through any dlclose.
#include "plugin_image.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// DF_1_NODELETE as the ELF format fixes it.
constexpr std::uint64_t kKeepLoadedFlag = 0x00000008;

TEST(PluginUnload, DynamicSectionAsksToStayLoaded) {
    const ElfImage* image = PluginImage();
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->flags1 & kKeepLoadedFlag, 0u)
        << "DT_FLAGS_1 is " << std::hex << image->flags1 << ": link with -z nodelete";
}

}  // namespace
