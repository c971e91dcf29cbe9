// Where the mod loader's services are had, under the names the library's code uses.
#pragma once

#include <orvalis/zarn_services.h>

inline constexpr const char* kZarnLibrary = zarn_services::kLoaderLibrary;
inline constexpr const char* kZarnGetInterface = zarn_services::kGetInterface;
inline constexpr const char* kZarnMainServiceKey = zarn_services::kMainServiceKey;
inline constexpr const char* kZarnConfigServiceKey = zarn_services::kConfigServiceKey;

using ZarnGetInterfaceFn = void* (*)(const char* key);
