// A typed hook through the loader's HookFunction: orvalis::Hook(target, replacement,
// &original) makes every call of target run replacement, and sets original to what the
// target ran until then (another plug-in's hook, or the function itself). Hooks chain, and
// nothing takes one off again: build the plug-in with -z nodelete (orvalis_add_plugin does).
#pragma once

#include <orvalis/abi_guard.h>
#include <orvalis/zarn_services.h>

#include <dlfcn.h>

#include <cstdint>

namespace orvalis {

// The loader's main service, as the loader's GetInterface("ZarnInterface") gives it; null
// when no loader is loaded.
inline zarn_services::IZarn* LoaderService() {
    void* loader = dlopen(zarn_services::kLoaderLibrary, RTLD_NOW | RTLD_NOLOAD);
    if (loader == nullptr) {
        return nullptr;
    }
    using GetInterfaceFn = void* (*)(const char*);
    auto getInterface =
        reinterpret_cast<GetInterfaceFn>(dlsym(loader, zarn_services::kGetInterface));
    dlclose(loader);  // drops the reference RTLD_NOLOAD took; the loader stays loaded
    return getInterface != nullptr
               ? static_cast<zarn_services::IZarn*>(getInterface(zarn_services::kMainServiceKey))
               : nullptr;
}

// True when the loader gave an original back, so the hook is in place. When it refuses,
// original keeps the value it had and replacement is never called. Target is the function's
// address, as the loader's GetSymbol or dlsym gives it.
template <typename Function>
bool Hook(zarn_services::IZarn& loader, std::uintptr_t target, Function* replacement,
          Function** original) {
    // The loader fills original before the hook can run, so it is never seen empty.
    Function* const before = *original;
    *original = nullptr;
    loader.HookFunction(target, reinterpret_cast<void*>(replacement),
                        reinterpret_cast<void**>(original));
    if (*original == nullptr) {
        *original = before;
        return false;
    }
    return true;
}

template <typename Function>
bool Hook(zarn_services::IZarn& loader, Function* target, Function* replacement,
          Function** original) {
    return Hook(loader, reinterpret_cast<std::uintptr_t>(target), replacement, original);
}

// The same through the loader's service of this process; false without a loader.
template <typename Target, typename Function>
bool Hook(Target target, Function* replacement, Function** original) {
    zarn_services::IZarn* loader = LoaderService();
    return loader != nullptr && Hook(*loader, target, replacement, original);
}

}  // namespace orvalis
