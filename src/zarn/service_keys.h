// Where the mod loader's services are had: its library, the function that hands them
// out, and the key of each service.
#pragma once

inline constexpr const char* kZarnLibrary = "libZarn.so";
inline constexpr const char* kZarnGetInterface = "GetInterface";
inline constexpr const char* kZarnMainServiceKey = "ZarnInterface";
inline constexpr const char* kZarnConfigServiceKey = "ZarnConfig";

using ZarnGetInterfaceFn = void* (*)(const char* key);
