// Devices with 16 KB pages map only libraries whose load segments are aligned to 16 KB.
#include "plugin_image.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kDevicePageSize = 16384;

TEST(PluginLoadSegments, AreAlignedFor16KPages) {
    const ElfImage* image = PluginImage();
    ASSERT_NE(image, nullptr);
    ASSERT_FALSE(image->loadSegments.empty());
    for (const LoadSegment& segment : image->loadSegments) {
        EXPECT_EQ(segment.alignment % kDevicePageSize, 0u)
            << "segment at 0x" << std::hex << segment.address << " aligned to 0x"
            << segment.alignment;
        EXPECT_EQ(segment.offset % kDevicePageSize, segment.address % kDevicePageSize)
            << "segment at 0x" << std::hex << segment.address << " from file offset 0x"
            << segment.offset;
    }
}

}  // namespace
