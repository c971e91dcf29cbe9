// The loader's services are reached by slot number in their virtual tables: calling a
// slot through the raw table must run the operation the loader puts there.
#include <orvalis/zarn_services.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Every operation records its own name; calling slot N through the table says which ran.
class NamingZarn final : public zarn_services::IZarn {
public:
    std::string ran;

    void Slot0() override { ran = "Slot0"; }
    void Slot1() override { ran = "Slot1"; }
    void Slot2() override { ran = "Slot2"; }
    void Slot3() override { ran = "Slot3"; }
    std::uintptr_t GetLibraryBase(const char*) override {
        ran = "GetLibraryBase";
        return 0;
    }
    std::uintptr_t GetSymbol(void*, const char*) override {
        ran = "GetSymbol";
        return 0;
    }
    void HookFunction(std::uintptr_t, void*, void**) override { ran = "HookFunction"; }
    void Slot7() override { ran = "Slot7"; }
    void Slot8() override { ran = "Slot8"; }
    void Slot9() override { ran = "Slot9"; }
    void Slot10() override { ran = "Slot10"; }
    void Slot11() override { ran = "Slot11"; }
    void Slot12() override { ran = "Slot12"; }
    void Slot13() override { ran = "Slot13"; }
    void Slot14() override { ran = "Slot14"; }
    void Slot15() override { ran = "Slot15"; }
    void Slot16() override { ran = "Slot16"; }
    void Slot17() override { ran = "Slot17"; }
    void Slot18() override { ran = "Slot18"; }
    void Slot19() override { ran = "Slot19"; }
    void Slot20() override { ran = "Slot20"; }
    void Slot21() override { ran = "Slot21"; }
    void Slot22() override { ran = "Slot22"; }
    void Slot23() override { ran = "Slot23"; }
    void Slot24() override { ran = "Slot24"; }
    void Slot25() override { ran = "Slot25"; }
    void Slot26() override { ran = "Slot26"; }
    void Slot27() override { ran = "Slot27"; }
    void* GetLibraryHandle(const char*) override {
        ran = "GetLibraryHandle";
        return nullptr;
    }
};

class NamingZarnConfig final : public zarn_services::IZarnConfig {
public:
    std::string ran;

    void* CreateConfigHandle() override {
        ran = "CreateConfigHandle";
        return nullptr;
    }
    bool LoadConfig(void*, const char*) override {
        ran = "LoadConfig";
        return true;
    }
    bool SaveConfig(void*, const char*) override {
        ran = "SaveConfig";
        return true;
    }
    const char* GetConfigValue(void*, const char*, const char*) override {
        ran = "GetConfigValue";
        return "";
    }
    bool SetConfigValue(void*, const char*, const char*, const char*) override {
        ran = "SetConfigValue";
        return true;
    }
};

// The table the loader's object starts with, as the loader lays it out.
void* const* Table(const void* service) {
    void* const* table;
    static_assert(sizeof table == sizeof(void*));
    __builtin_memcpy(&table, service, sizeof table);
    return table;
}

// Calls slot `slot` with the operation's own parameter list as the Itanium ABI passes a
// member call: the object first, then the arguments.
template <typename Result, typename Service, typename... Args>
std::string RunSlot(Service& service, int slot, Args... args) {
    using Entry = Result (*)(Service*, Args...);
    service.ran.clear();
    reinterpret_cast<Entry>(Table(&service)[slot])(&service, args...);
    return service.ran;
}

TEST(LoaderSlots, TheMainServicesOperationsSitAtTheirSlots) {
    NamingZarn loader;
    const char* name = "libKARVO.so";
    void* handle = nullptr;
    void** original = nullptr;
    EXPECT_EQ(RunSlot<std::uintptr_t>(loader, 4, name), "GetLibraryBase");
    EXPECT_EQ(RunSlot<std::uintptr_t>(loader, 5, handle, name), "GetSymbol");
    EXPECT_EQ(RunSlot<void>(loader, 6, std::uintptr_t{0}, handle, original), "HookFunction");
    EXPECT_EQ(RunSlot<void*>(loader, 28, name), "GetLibraryHandle");
}

TEST(LoaderSlots, TheConfigurationServicesOperationsStartAtSlotZero) {
    NamingZarnConfig config;
    void* handle = nullptr;
    const char* text = "Orvalis";
    EXPECT_EQ(RunSlot<void*>(config, 0), "CreateConfigHandle");
    EXPECT_EQ(RunSlot<bool>(config, 1, handle, text), "LoadConfig");
    EXPECT_EQ(RunSlot<bool>(config, 2, handle, text), "SaveConfig");
    EXPECT_EQ(RunSlot<const char*>(config, 3, handle, text, text), "GetConfigValue");
    EXPECT_EQ(RunSlot<bool>(config, 4, handle, text, text, text), "SetConfigValue");
}

}  // namespace
