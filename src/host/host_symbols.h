// The texts under which the host game exports what the plug-in binds.
#pragma once

namespace host_symbols {
// Constant texts for finding the game's library and its exports at run time; BindHost hands them
// to the loader and lists a failed symbol under the same text. The mangled ones follow the Itanium
// C++ ABI, so a function's parameter types are part of its name and another signature is another
// symbol.
inline constexpr const char* kLibrary = "libKARVO.so";
// A variable at global scope is not mangled, so its plain name is the symbol.
inline constexpr const char* kTheCamera = "TheCamera";
inline constexpr const char* kTimeInMilliseconds = "_ZN6CTimer22m_snTimeInMillisecondsE";
inline constexpr const char* kShadowExplosionTex = "gpShadowExplosionTex";
inline constexpr const char* kCutsceneRunning = "_ZN12CCutsceneMgr10ms_runningE";
inline constexpr const char* kRegisterCorona =
    "_ZN8CCoronas14RegisterCoronaEyP7CEntityhhhhRK7CVectorffhhhhhfbfbfbb";
inline constexpr const char* kStoreStaticShadow =
    "_ZN8CShadows17StoreStaticShadowEyhP9RwTextureP7CVectorffffshhhfffbf";
inline constexpr const char* kAddLight = "_ZN12CPointLights8AddLightEh7CVectorS0_ffffhbP7CEntity";
inline constexpr const char* kFindPlayerPed = "_Z13FindPlayerPedi";
inline constexpr const char* kTransformPoint = "_Z14TransformPointR5RwV3dRK16CSimpleTransformRKS_";
inline constexpr const char* kGameProcess = "_ZN5CGame7ProcessEv";
}  // namespace host_symbols
