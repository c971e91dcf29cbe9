/*
 * Answers a plug-in's requests to find loaded libraries, look up symbols and install hooks, all
 * through one shared object. The three look-ups consult the test controls at call time and give 0
 * or null when told to fail, else pass the request on to the helpers or to dlsym. Hook requests go
 * straight through.
 */
#include "zarn_service.h"

#include "entry_hook.h"
#include "library_lookup.h"
#include "loader_controls.h"

#include <dlfcn.h>

namespace zarn_loader {
namespace {

class Service final : public IZarn {
public:
    void Slot0() override {}
    void Slot1() override {}
    void Slot2() override {}
    void Slot3() override {}

    std::uintptr_t GetLibraryBase(const char* fileName) override {
        return Controls().failLibraryBase ? 0 : LoadedLibraryBase(fileName);
    }

    std::uintptr_t GetSymbol(void* libraryHandle, const char* symbol) override {
        // On glibc a null handle is RTLD_DEFAULT, with which dlsym would search the global scope,
        // so it is turned away first; the null test on symbol must come before the count that uses
        // it.
        if (libraryHandle == nullptr || symbol == nullptr ||
            Controls().hiddenSymbols.count(symbol) != 0) {
            return 0;
        }
        return reinterpret_cast<std::uintptr_t>(dlsym(libraryHandle, symbol));
    }

    void HookFunction(std::uintptr_t address, void* replacement, void** original) override {
        HookFunctionAt(address, replacement, original);
    }

    void Slot7() override {}
    void Slot8() override {}
    void Slot9() override {}
    void Slot10() override {}
    void Slot11() override {}
    void Slot12() override {}
    void Slot13() override {}
    void Slot14() override {}
    void Slot15() override {}
    void Slot16() override {}
    void Slot17() override {}
    void Slot18() override {}
    void Slot19() override {}
    void Slot20() override {}
    void Slot21() override {}
    void Slot22() override {}
    void Slot23() override {}
    void Slot24() override {}
    void Slot25() override {}
    void Slot26() override {}
    void Slot27() override {}

    void* GetLibraryHandle(const char* fileName) override {
        return Controls().failLibraryHandle ? nullptr : LoadedLibraryHandle(fileName);
    }
};

}  // namespace

IZarn& ZarnService() {
    static Service service;
    return service;
}

}  // namespace zarn_loader
