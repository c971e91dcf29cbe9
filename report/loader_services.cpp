#include "loader_services.h"

#include "loader_names.h"

#include <dlfcn.h>

namespace report {
namespace {

using GetInterfaceFn = void* (*)(const char* key);

// The loader has loaded its library already: this finds it, and its handle is kept.
void* Service(const char* key) {
    void* loader = dlopen(kLoaderLibrary, RTLD_NOW);
    if (loader == nullptr) {
        return nullptr;
    }
    auto getInterface = reinterpret_cast<GetInterfaceFn>(dlsym(loader, kGetInterface));
    return getInterface != nullptr ? getInterface(key) : nullptr;
}

}  // namespace

zarn_services::IZarn* MainService() {
    return static_cast<zarn_services::IZarn*>(Service(kMainServiceKey));
}

zarn_services::IZarnConfig* ConfigService() {
    return static_cast<zarn_services::IZarnConfig*>(Service(kConfigServiceKey));
}

}  // namespace report
