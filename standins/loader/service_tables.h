// The stand-in loader's two services, as virtual tables with their operations at fixed
// slots, written here on their own: a plug-in that puts an operation at another slot
// calls the wrong one, and the tests that load it fail. The names are the plug-in's
// (zarn_services), so that a sanitizer's check of an object's dynamic type accepts a call
// across the two declarations. Only the slots a plug-in calls are named; the rest keep
// the table's shape.
#pragma once

#include <cstdint>

// Key texts handed to the loader's GetInterface.
inline constexpr const char* kZarnLibrary = "libZarn.so";
inline constexpr const char* kZarnGetInterface = "GetInterface";
inline constexpr const char* kZarnMainServiceKey = "ZarnInterface";
inline constexpr const char* kZarnConfigServiceKey = "ZarnConfig";

using ZarnGetInterfaceFn = void* (*)(const char* key);

namespace zarn_services {

class IZarn {
public:
    virtual void Slot0() = 0;
    virtual void Slot1() = 0;
    virtual void Slot2() = 0;
    virtual void Slot3() = 0;
    virtual std::uintptr_t GetLibraryBase(const char* fileName) = 0;                // slot 4
    virtual std::uintptr_t GetSymbol(void* libraryHandle, const char* symbol) = 0;  // slot 5
    virtual void HookFunction(std::uintptr_t address, void* replacement,
                              void** original) = 0;  // slot 6
    virtual void Slot7() = 0;
    virtual void Slot8() = 0;
    virtual void Slot9() = 0;
    virtual void Slot10() = 0;
    virtual void Slot11() = 0;
    virtual void Slot12() = 0;
    virtual void Slot13() = 0;
    virtual void Slot14() = 0;
    virtual void Slot15() = 0;
    virtual void Slot16() = 0;
    virtual void Slot17() = 0;
    virtual void Slot18() = 0;
    virtual void Slot19() = 0;
    virtual void Slot20() = 0;
    virtual void Slot21() = 0;
    virtual void Slot22() = 0;
    virtual void Slot23() = 0;
    virtual void Slot24() = 0;
    virtual void Slot25() = 0;
    virtual void Slot26() = 0;
    virtual void Slot27() = 0;
    virtual void* GetLibraryHandle(const char* fileName) = 0;  // slot 28
};

// No virtual destructor and nothing before slot 0: the loader's table starts here.
class IZarnConfig {
public:
    virtual void* CreateConfigHandle() = 0;                       // slot 0
    virtual bool LoadConfig(void* handle, const char* name) = 0;  // slot 1
    virtual bool SaveConfig(void* handle, const char* name) = 0;  // slot 2
    virtual const char* GetConfigValue(void* handle, const char* section,
                                       const char* key) = 0;  // slot 3
    virtual bool SetConfigValue(void* handle, const char* section, const char* key,
                                const char* value) = 0;  // slot 4
};

}  // namespace zarn_services

namespace zarn_loader {
using zarn_services::IZarn;
using zarn_services::IZarnConfig;
}  // namespace zarn_loader
