// Devices with 16 KB pages map only libraries whose load segments are aligned to 16 KB: the
// one check of Orvalis's and the report's segments.
#pragma once

#include "plugin_image.h"

#include <gtest/gtest.h>

#include <cstdint>

inline void ExpectLoadSegmentsAlignedFor16KPages(const ElfImage& image) {
    constexpr std::uint64_t kDevicePageSize = 16384;
    ASSERT_FALSE(image.loadSegments.empty());
    for (const LoadSegment& segment : image.loadSegments) {
        EXPECT_EQ(segment.alignment % kDevicePageSize, 0u)
            << "segment at 0x" << std::hex << segment.address << " aligned to 0x"
            << segment.alignment;
        EXPECT_EQ(segment.offset % kDevicePageSize, segment.address % kDevicePageSize)
            << "segment at 0x" << std::hex << segment.address << " from file offset 0x"
            << segment.offset;
    }
}
