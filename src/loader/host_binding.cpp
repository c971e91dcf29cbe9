/*
 * Resolves the game's globals and functions through the loader and collects the names of those
 * that stay null. Exports are asked for by symbol text, while two tables are reached through a
 * pointer stored at a fixed offset from the library's load address. A failed lookup does not end
 * the run: it leaves null in its global and adds a name, so a single call reports everything that
 * is absent.
 */
#include "loader/host_binding.h"

#include "host/host_globals.h"
#include "host/host_locations.h"
#include "host/host_symbols.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void MissingItems::Add(const char* name) {
    const int written = std::snprintf(text_ + length_, sizeof text_ - length_, "%s%s",
                                      length_ == 0 ? "" : ", ", name);
    if (written > 0) {
        // snprintf returns the length the whole text would have had, so a cut text must be capped
        // at 1023, the place of the final NUL. At length 1020 a ten-character addition gives 1030
        // and is stored as 1023; later calls then have room for the NUL only.
        length_ = std::min(sizeof text_ - 1, length_ + static_cast<std::size_t>(written));
    }
}

namespace {

using namespace host_locations;
using namespace host_symbols;

std::uintptr_t ReadFixedLocation(std::uintptr_t base, unsigned long offset) {
    std::uintptr_t value = 0;
    // The result is the pointer stored at that place, not the place's own address. Copying the
    // bytes avoids reading the game's memory through a foreign type.
    std::memcpy(&value, reinterpret_cast<const void*>(base + offset), sizeof value);
    return value;
}

template <typename T>
void BindSymbol(zarn_services::IZarn& loader, void* handle, const char* text, T*& global,
                MissingItems& missing) {
    const std::uintptr_t address = handle != nullptr ? loader.GetSymbol(handle, text) : 0;
    global = reinterpret_cast<T*>(address);
    if (address == 0) {
        missing.Add(text);
    }
}

template <typename T>
void BindFixedLocation(std::uintptr_t base, unsigned long offset, const char* name, T*& global,
                       MissingItems& missing) {
    // Without a load address the offset alone would be read as an address and crash, so a zero
    // base counts as missing.
    const std::uintptr_t value = base != 0 ? ReadFixedLocation(base, offset) : 0;
    global = reinterpret_cast<T*>(value);
    if (value == 0) {
        missing.Add(name);
    }
}

}  // namespace

bool BindHost(zarn_services::IZarn& loader, HostBinding& binding, MissingItems& missing) {
    pKARVO = loader.GetLibraryBase(kLibrary);
    hKARVO = loader.GetLibraryHandle(kLibrary);
    if (pKARVO == 0) {
        missing.Add("the load address of libKARVO.so");
    }
    if (hKARVO == nullptr) {
        missing.Add("the handle of libKARVO.so");
    }

    BindFixedLocation(pKARVO, kPickupsOffset, "the pickup table (libKARVO.so+0x84F818)", aPickups,
                      missing);
    BindSymbol(loader, hKARVO, kTheCamera, TheCamera, missing);
    BindSymbol(loader, hKARVO, kTimeInMilliseconds, m_snTimeInMilliseconds, missing);
    BindSymbol(loader, hKARVO, kShadowExplosionTex, gpShadowExplosionTex, missing);
    BindFixedLocation(pKARVO, kModelInfoPtrsOffset, "the model-info table (libKARVO.so+0x850DB8)",
                      ms_modelInfoPtrs, missing);
    BindSymbol(loader, hKARVO, kCutsceneRunning, ms_running, missing);
    BindSymbol(loader, hKARVO, kRegisterCorona, RegisterCorona, missing);
    BindSymbol(loader, hKARVO, kStoreStaticShadow, StoreStaticShadow, missing);
    BindSymbol(loader, hKARVO, kAddLight, AddLight, missing);
    BindSymbol(loader, hKARVO, kFindPlayerPed, FindPlayerPed, missing);
    BindSymbol(loader, hKARVO, kTransformPoint, TransformPoint, missing);

    binding.processAddress = hKARVO != nullptr ? loader.GetSymbol(hKARVO, kGameProcess) : 0;
    if (binding.processAddress == 0) {
        missing.Add(kGameProcess);
    }
    // The answer covers the whole list, so the caller must pass one that is still empty.
    return missing.Empty();
}
