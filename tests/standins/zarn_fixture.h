// The stand-in loader's services as the plug-in fetches them.
#pragma once

#include "loader_test_controls.h"
#include "service_tables.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

// Looks the loader up among the libraries already in the process, since RTLD_NOLOAD never loads
// one, and asks its exported function for the service.
inline void* FetchService(const char* key) {
    void* loader = dlopen(kZarnLibrary, RTLD_NOW | RTLD_NOLOAD);
    if (loader == nullptr) {
        return nullptr;
    }
    auto getInterface = reinterpret_cast<ZarnGetInterfaceFn>(dlsym(loader, kZarnGetInterface));
    return getInterface != nullptr ? getInterface(key) : nullptr;
}

// The main service must be available: the pointer is dereferenced without a check.
inline zarn_services::IZarn& Zarn() {
    return *static_cast<zarn_services::IZarn*>(FetchService(kZarnMainServiceKey));
}

class ZarnControlsReset : public ::testing::Test {
protected:
    void SetUp() override { zarn_loader::ResetControls(); }
    void TearDown() override { zarn_loader::ResetControls(); }
};
