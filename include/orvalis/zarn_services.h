// The mod loader's interface, not Orvalis's: its two services as Orvalis calls them,
// virtual tables with their operations at fixed slots. Only the slots Orvalis calls are
// named; the rest keep the table's shape. The namespace keeps these declarations apart
// from the loader's own headers, so a plug-in may include both.
#pragma once

#include <orvalis/abi_guard.h>

#include <cstdint>

namespace zarn_services {

// Where the services are had: the loader's library, the function that hands them out, and
// the key of each service.
inline constexpr const char* kLoaderLibrary = "libZarn.so";
inline constexpr const char* kGetInterface = "GetInterface";
inline constexpr const char* kMainServiceKey = "ZarnInterface";
inline constexpr const char* kConfigServiceKey = "ZarnConfig";

// The main service: reaching the libraries loaded into the game's process and hooking them.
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

// The configuration service. No virtual destructor and nothing before slot 0: the
// loader's table starts here.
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
