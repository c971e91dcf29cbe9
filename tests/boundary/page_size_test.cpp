// Devices with 16 KB pages map only libraries whose load segments are aligned to 16 KB.
#include "load_segments.h"
#include "plugin_image.h"

#include <gtest/gtest.h>

namespace {

TEST(PluginLoadSegments, AreAlignedFor16KPages) {
    const ElfImage* image = PluginImage();
    ASSERT_NE(image, nullptr);
    ExpectLoadSegmentsAlignedFor16KPages(*image);
}

}  // namespace
