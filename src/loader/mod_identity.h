// Who the plug-in is, as it tells the loader.
#pragma once

#include <orvalis/version.h>

namespace mod_identity {
inline constexpr const char* kIdentifier = "org.orvalis.pickupglow";
inline constexpr const char* kName = "KARVO Orvalis";
inline constexpr const char* kVersion = ORVALIS_VERSION_TEXT;
inline constexpr const char* kAuthors = "The Orvalis developers";
// The Android package of the game the plug-in is built for.
inline constexpr const char* kGamePackage = "com.karvo.game";
}  // namespace mod_identity
