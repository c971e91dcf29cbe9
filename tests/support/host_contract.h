// The host game's record layouts, fixed locations and table size, written out a second
// time from the game's own numbers: the fixtures lay records out with these, and a test
// holds the plug-in's constants against them, so that a wrong number on either side fails.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host_contract {

inline constexpr std::uint64_t kPickupsLocation = 0x84F818;        // from the load address
inline constexpr std::uint64_t kModelInfoPtrsLocation = 0x850DB8;  // from the load address
inline constexpr int kPickupCount = 620;

inline constexpr std::size_t kPickupSize = 36;
inline constexpr std::size_t kPickupObject = 0x04;  // 8-byte pointer, unaligned
inline constexpr std::size_t kPickupGlowByte = 0x20;
inline constexpr std::size_t kPickupFlags = 0x21;

inline constexpr std::size_t kObjectTransform = 0x08;  // position x, y, z, then heading
inline constexpr std::size_t kObjectMatrix = 0x18;
inline constexpr std::size_t kObjectModelId = 0x32;
inline constexpr std::size_t kObjectState = 0x1A4;

inline constexpr std::size_t kMatrixRow0 = 0x00;
inline constexpr std::size_t kMatrixRow1 = 0x10;
inline constexpr std::size_t kMatrixRow2 = 0x20;
inline constexpr std::size_t kMatrixTranslation = 0x30;

inline constexpr std::size_t kCameraPosition = 0x8E4;
inline constexpr std::size_t kPedLightBlock = 0x4B;

inline constexpr std::size_t kModelInfoEntrySize = 8;
inline constexpr std::size_t kModelInfoBoundingBox = 0x30;
inline constexpr std::size_t kBoxMin = 0x00;
inline constexpr std::size_t kBoxMax = 0x0C;

}  // namespace host_contract
