// The loader's one C entry point: its services by key.
#include "config_service.h"
#include "loader_controls.h"
#include "zarn_api.h"
#include "zarn_service.h"

#include <cstring>

extern "C" ZARN_API void* GetInterface(const char* key) {
    using namespace zarn_loader;
    // Null is tested first, because the set lookup builds a std::string from the key.
    if (key == nullptr || Controls().refusedInterfaces.count(key) != 0) {
        return nullptr;
    }
    if (std::strcmp(key, kZarnMainServiceKey) == 0) {
        return &ZarnService();
    }
    if (std::strcmp(key, kZarnConfigServiceKey) == 0) {
        // The void pointer comes from an IZarnConfig reference, so the caller must cast it back to
        // exactly that type.
        return &ConfigService();
    }
    return nullptr;
}
