#include "loader/loader_services.h"

#include "loader/zarn_interface.h"

#include <dlfcn.h>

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
