// IZarn of the stand-in loader: services by key, the real load address and handle of a
// loaded library, symbols, and the controls that make each of them fail.
#include "zarn_fixture.h"

#include "karvo_world.h"

#include "host/host_symbols.h"

#include <string>
#include <variant>
#include <vector>

namespace {

// Checks the loader's main service against the dynamic linker's own answers, then switches single
// answers off and looks at which ones change. Every test starts and ends with the controls reset,
// so a failure forced in one cannot reach the next. The last test follows the journal, in which
// calls to the main service and to the configuration service share one sequence.
class ZarnInterface : public ZarnControlsReset {};

TEST_F(ZarnInterface, GetInterfaceGivesEachServiceByItsKeyOnly) {
    EXPECT_NE(FetchService(kZarnMainServiceKey), nullptr);
    EXPECT_NE(FetchService(kZarnConfigServiceKey), nullptr);
    EXPECT_NE(FetchService(kZarnMainServiceKey), FetchService(kZarnConfigServiceKey));
    EXPECT_EQ(FetchService(kZarnMainServiceKey), FetchService(kZarnMainServiceKey));
    // The whole key has to match: other case, a trailing space or an extra letter gets null.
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

// Asks the linker which library holds the address, which gives a load address independent of the
// loader's answer; 0 means that none was found.
std::uintptr_t DynamicLinkerBaseOf(void* symbol) {
    Dl_info info{};
    return dladdr(symbol, &info) != 0 ? reinterpret_cast<std::uintptr_t>(info.dli_fbase) : 0;
}

TEST_F(ZarnInterface, LibraryBaseIsTheRealLoadAddressFoundByBaseName) {
    const std::uintptr_t karvoBase =
        DynamicLinkerBaseOf(reinterpret_cast<void*>(&karvo::ResetWorld));
    ASSERT_NE(karvoBase, 0u);
    EXPECT_EQ(Zarn().GetLibraryBase(host_symbols::kLibrary), karvoBase);
    EXPECT_EQ(Zarn().GetLibraryBase(KARVO_LIBRARY_PATH), karvoBase);
    // Only the part after the last slash counts, so a folder that does not match still finds the
    // loaded library.
    EXPECT_EQ(Zarn().GetLibraryBase("/elsewhere/libKARVO.so"), karvoBase);
    EXPECT_EQ(Zarn().GetLibraryBase(kZarnLibrary),
              DynamicLinkerBaseOf(reinterpret_cast<void*>(&zarn_loader::ResetControls)));
    // "KARVO.so" is the tail of a loaded name, so comparing endings alone would wrongly accept it.
    // The cast gives the list one element type.
    for (const char* absent :
         {"libNotLoaded.so", "KARVO.so", "", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(Zarn().GetLibraryBase(absent), 0u) << (absent ? absent : "null");
    }
}

TEST_F(ZarnInterface, HandleAndSymbolsComeFromTheDynamicLinker) {
    void* handle = Zarn().GetLibraryHandle(host_symbols::kLibrary);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(Zarn().GetSymbol(handle, host_symbols::kGameProcess),
              reinterpret_cast<std::uintptr_t>(dlsym(handle, host_symbols::kGameProcess)));
    EXPECT_NE(Zarn().GetSymbol(handle, host_symbols::kTheCamera), 0u);
    // One letter too many makes the symbol unknown, and the answer is 0.
    EXPECT_EQ(Zarn().GetSymbol(handle, "_ZN5CGame7ProcessEvX"), 0u);
    EXPECT_EQ(Zarn().GetSymbol(nullptr, host_symbols::kGameProcess), 0u);
    EXPECT_EQ(Zarn().GetLibraryHandle("libNotLoaded.so"), nullptr);
    EXPECT_EQ(Zarn().GetLibraryHandle(nullptr), nullptr);
}

TEST_F(ZarnInterface, HiddenSymbolGivesZeroWhileTheOthersStay) {
    void* handle = Zarn().GetLibraryHandle(host_symbols::kLibrary);
    ASSERT_NE(handle, nullptr);
    zarn_loader::HideSymbol(host_symbols::kAddLight);
    EXPECT_EQ(Zarn().GetSymbol(handle, host_symbols::kAddLight), 0u);
    EXPECT_NE(Zarn().GetSymbol(handle, host_symbols::kRegisterCorona), 0u);
    zarn_loader::ResetControls();
    EXPECT_NE(Zarn().GetSymbol(handle, host_symbols::kAddLight), 0u);
}

// The first control is lifted before the second is set, so each failure can come only from its own
// control. The other call is checked each time to show that it still works.
TEST_F(ZarnInterface, LibraryBaseAndHandleFailEachOnItsOwnControl) {
    zarn_loader::FailLibraryBase(true);
    EXPECT_EQ(Zarn().GetLibraryBase(host_symbols::kLibrary), 0u);
    EXPECT_NE(Zarn().GetLibraryHandle(host_symbols::kLibrary), nullptr);
    zarn_loader::FailLibraryBase(false);
    zarn_loader::FailLibraryHandle(true);
    EXPECT_NE(Zarn().GetLibraryBase(host_symbols::kLibrary), 0u);
    EXPECT_EQ(Zarn().GetLibraryHandle(host_symbols::kLibrary), nullptr);
}

TEST_F(ZarnInterface, JournalKeepsIZarnsCallsInOneOrderWithTheConfigurationCalls) {
    // Empties the record, so the counts below cover only this test's calls.
    zarn_loader::ClearConfigCalls();
    auto& config = *static_cast<zarn_services::IZarnConfig*>(FetchService(kZarnConfigServiceKey));
    const std::uintptr_t base = Zarn().GetLibraryBase(host_symbols::kLibrary);
    void* handle = Zarn().GetLibraryHandle(host_symbols::kLibrary);
    void* configHandle = config.CreateConfigHandle();
    const std::uintptr_t update = Zarn().GetSymbol(handle, host_symbols::kGameProcess);
    // A call that fails is recorded too, with a null handle and address 0.
    Zarn().GetSymbol(nullptr, host_symbols::kTheCamera);
    int replacement = 0;
    // Nothing can be hooked at address 0; the request is made for its journal entry.
    Zarn().HookFunction(0, &replacement, nullptr);
    config.GetConfigValue(configHandle, "Settings", "EmitLight");

    const std::vector<zarn_loader::LoaderCall> calls = zarn_loader::LoaderCalls();
    // Four kinds of main-service call, one of them made twice, and two configuration calls make
    // seven. Fetching a service adds no entry.
    ASSERT_EQ(calls.size(), 7u);
    using zarn_loader::ZarnCall;
    // std::get throws if the entry is of the other kind, so each access also checks which service
    // was called at that position.
    const auto zarnCall = [&](std::size_t i) { return std::get<ZarnCall>(calls[i]); };
    EXPECT_EQ(zarnCall(0).operation, "GetLibraryBase");
    EXPECT_EQ(zarnCall(0).text, host_symbols::kLibrary);
    EXPECT_EQ(zarnCall(0).address, base);
    EXPECT_EQ(zarnCall(1).operation, "GetLibraryHandle");
    EXPECT_EQ(zarnCall(1).handle, handle);
    EXPECT_EQ(std::get<zarn_loader::ConfigCall>(calls[2]).operation, "CreateConfigHandle");
    EXPECT_EQ(zarnCall(3).operation, "GetSymbol");
    EXPECT_EQ(zarnCall(3).text, host_symbols::kGameProcess);
    EXPECT_EQ(zarnCall(3).handle, handle);
    EXPECT_EQ(zarnCall(3).address, update);
    EXPECT_EQ(zarnCall(4).handle, nullptr);
    EXPECT_EQ(zarnCall(4).address, 0u);
    EXPECT_EQ(zarnCall(5).operation, "HookFunction");
    EXPECT_EQ(zarnCall(5).replacement, &replacement);
    EXPECT_EQ(std::get<zarn_loader::ConfigCall>(calls[6]).key, "EmitLight");
    // The two are CreateConfigHandle and GetConfigValue, at positions 2 and 6 of the shared
    // journal.
    EXPECT_EQ(zarn_loader::ConfigCalls().size(), 2u) << "the configuration calls alone";
}

}  // namespace
