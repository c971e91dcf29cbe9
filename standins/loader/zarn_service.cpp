/*
 * Implements the IZarn table over the dynamic linker and the hook code, as one object shared by
 * the whole process. The three lookups work out their result, which Controls() can force to a
 * failure, note it in the journal and return it. HookFunction has no result and notes its
 * arguments instead. The numbered slots do nothing but hold the named operations at their places
 * in the virtual table.
 */
#include "zarn_service.h"

#include "call_journal.h"
#include "entry_hook.h"
#include "library_lookup.h"
#include "loader_controls.h"

#include <dlfcn.h>

namespace zarn_loader {
namespace {

const char* OrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// A hidden symbol gives 0, just like one that dlsym cannot find. The null check on the handle
// matters: on glibc null is RTLD_DEFAULT, and dlsym would search the whole process instead of one
// library.
std::uintptr_t FindSymbol(void* libraryHandle, const char* symbol) {
    if (libraryHandle == nullptr || symbol == nullptr ||
        Controls().hiddenSymbols.count(symbol) != 0) {
        return 0;
    }
    return reinterpret_cast<std::uintptr_t>(dlsym(libraryHandle, symbol));
}

class Service final : public IZarn {
public:
    void Slot0() override {}
    void Slot1() override {}
    void Slot2() override {}
    void Slot3() override {}

    std::uintptr_t GetLibraryBase(const char* fileName) override {
        const std::uintptr_t base = Controls().failLibraryBase ? 0 : LoadedLibraryBase(fileName);
        AddToJournal(ZarnCall{"GetLibraryBase", OrEmpty(fileName), nullptr, base, nullptr});
        return base;
    }

    std::uintptr_t GetSymbol(void* libraryHandle, const char* symbol) override {
        const std::uintptr_t address = FindSymbol(libraryHandle, symbol);
        AddToJournal(ZarnCall{"GetSymbol", OrEmpty(symbol), libraryHandle, address, nullptr});
        return address;
    }

    void HookFunction(std::uintptr_t address, void* replacement, void** original) override {
        // Noted before the hook is placed, so the request is on record even if HookFunctionAt does
        // not return.
        AddToJournal(ZarnCall{"HookFunction", "", nullptr, address, replacement});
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
        void* handle = Controls().failLibraryHandle ? nullptr : LoadedLibraryHandle(fileName);
        AddToJournal(ZarnCall{"GetLibraryHandle", OrEmpty(fileName), handle, 0, nullptr});
        return handle;
    }
};

}  // namespace

// Built on the first call and kept until the process exits; callers do not own it.
IZarn& ZarnService() {
    static Service service;
    return service;
}

}  // namespace zarn_loader
