// IZarn of the stand-in loader: services by key, the real load address and handle of a
// loaded library, symbols, and the controls that make each of them fail.
#include "zarn_fixture.h"

#include "karvo_world.h"

#include "host/host_symbols.h"

#include <string>

namespace {

using namespace host_symbols;

class ZarnInterface : public ZarnControlsReset {};

TEST_F(ZarnInterface, GetInterfaceGivesEachServiceByItsKeyOnly) {
    EXPECT_NE(FetchService(kZarnMainServiceKey), nullptr);
    EXPECT_NE(FetchService(kZarnConfigServiceKey), nullptr);
    EXPECT_NE(FetchService(kZarnMainServiceKey), FetchService(kZarnConfigServiceKey));
    EXPECT_EQ(FetchService(kZarnMainServiceKey), FetchService(kZarnMainServiceKey));
    for (const char* other : {"", "zarninterface", "ZarnInterface ", "ZarnConfigs"}) {
        EXPECT_EQ(FetchService(other), nullptr) << '"' << other << '"';
    }
}

TEST_F(ZarnInterface, RefusedKeyGivesNullUntilTheControlsAreReset) {
    zarn_loader::RefuseInterface(kZarnConfigServiceKey);
    EXPECT_EQ(FetchService(kZarnConfigServiceKey), nullptr);
    EXPECT_NE(FetchService(kZarnMainServiceKey), nullptr);
    zarn_loader::ResetControls();
    EXPECT_NE(FetchService(kZarnConfigServiceKey), nullptr);
}

std::uintptr_t DynamicLinkerBaseOf(void* symbol) {
    Dl_info info{};
    return dladdr(symbol, &info) != 0 ? reinterpret_cast<std::uintptr_t>(info.dli_fbase) : 0;
}

TEST_F(ZarnInterface, LibraryBaseIsTheRealLoadAddressFoundByBaseName) {
    const std::uintptr_t karvoBase =
        DynamicLinkerBaseOf(reinterpret_cast<void*>(&karvo::ResetWorld));
    ASSERT_NE(karvoBase, 0u);
    EXPECT_EQ(Zarn().GetLibraryBase(kLibrary), karvoBase);
    EXPECT_EQ(Zarn().GetLibraryBase(KARVO_LIBRARY_PATH), karvoBase);
    EXPECT_EQ(Zarn().GetLibraryBase("/elsewhere/libKARVO.so"), karvoBase);
    EXPECT_EQ(Zarn().GetLibraryBase(kZarnLibrary),
              DynamicLinkerBaseOf(reinterpret_cast<void*>(&zarn_loader::ResetControls)));
    for (const char* absent :
         {"libNotLoaded.so", "KARVO.so", "", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(Zarn().GetLibraryBase(absent), 0u) << (absent ? absent : "null");
    }
}

TEST_F(ZarnInterface, HandleAndSymbolsComeFromTheDynamicLinker) {
    void* handle = Zarn().GetLibraryHandle(kLibrary);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(Zarn().GetSymbol(handle, kGameProcess),
              reinterpret_cast<std::uintptr_t>(dlsym(handle, kGameProcess)));
    EXPECT_NE(Zarn().GetSymbol(handle, kTheCamera), 0u);
    EXPECT_EQ(Zarn().GetSymbol(handle, "_ZN5CGame7ProcessEvX"), 0u);
    EXPECT_EQ(Zarn().GetSymbol(nullptr, kGameProcess), 0u);
    EXPECT_EQ(Zarn().GetLibraryHandle("libNotLoaded.so"), nullptr);
    EXPECT_EQ(Zarn().GetLibraryHandle(nullptr), nullptr);
}

TEST_F(ZarnInterface, HiddenSymbolGivesZeroWhileTheOthersStay) {
    void* handle = Zarn().GetLibraryHandle(kLibrary);
    ASSERT_NE(handle, nullptr);
    zarn_loader::HideSymbol(kAddLight);
    EXPECT_EQ(Zarn().GetSymbol(handle, kAddLight), 0u);
    EXPECT_NE(Zarn().GetSymbol(handle, kRegisterCorona), 0u);
    zarn_loader::ResetControls();
    EXPECT_NE(Zarn().GetSymbol(handle, kAddLight), 0u);
}

TEST_F(ZarnInterface, LibraryBaseAndHandleFailEachOnItsOwnControl) {
    zarn_loader::FailLibraryBase(true);
    EXPECT_EQ(Zarn().GetLibraryBase(kLibrary), 0u);
    EXPECT_NE(Zarn().GetLibraryHandle(kLibrary), nullptr);
    zarn_loader::FailLibraryBase(false);
    zarn_loader::FailLibraryHandle(true);
    EXPECT_NE(Zarn().GetLibraryBase(kLibrary), 0u);
    EXPECT_EQ(Zarn().GetLibraryHandle(kLibrary), nullptr);
}

}  // namespace
