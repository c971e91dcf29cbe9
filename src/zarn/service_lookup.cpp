#include "zarn/service_lookup.h"

#include "zarn/service_keys.h"

#include <dlfcn.h>

namespace {

void* FetchLoaderService(const char* key) {
    // The loader is loaded already: this finds it; the handle is neither kept nor closed.
    void* library = dlopen(kZarnLibrary, RTLD_NOW);
    if (library == nullptr) {
        return nullptr;
    }
    auto getInterface = reinterpret_cast<ZarnGetInterfaceFn>(dlsym(library, kZarnGetInterface));
    if (getInterface == nullptr) {
        return nullptr;
    }
    return getInterface(key);
}

}  // namespace

zarn_services::IZarn* FetchMainService() {
    return static_cast<zarn_services::IZarn*>(FetchLoaderService(kZarnMainServiceKey));
}

zarn_services::IZarnConfig* FetchConfigService() {
    return static_cast<zarn_services::IZarnConfig*>(FetchLoaderService(kZarnConfigServiceKey));
}
