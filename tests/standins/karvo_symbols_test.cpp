// libKARVO.so as the plug-in binds it: every host symbol text exported with the right
// kind, nothing else but the control interface, and the two fixed locations at exactly
// the game's offsets from the load address.
#include "elf_file.h"

#include "karvo_world.h"

#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A symbol text with the STT_ kind it must have. The binding is the same for all of them and is
// checked in the test itself.
struct ExpectedSymbol {
    const char* text;
    unsigned char type;
};

// The game's own texts, written out: a wrong text on either side fails here.
const ExpectedSymbol kHostSymbols[] = {
    {"TheCamera", STT_OBJECT},
    {"_ZN6CTimer22m_snTimeInMillisecondsE", STT_OBJECT},
    {"gpShadowExplosionTex", STT_OBJECT},
    {"_ZN12CCutsceneMgr10ms_runningE", STT_OBJECT},
    {"_ZN8CCoronas14RegisterCoronaEyP7CEntityhhhhRK7CVectorffhhhhhfbfbfbb", STT_FUNC},
    {"_ZN8CShadows17StoreStaticShadowEyhP9RwTextureP7CVectorffffshhhfffbf", STT_FUNC},
    {"_ZN12CPointLights8AddLightEh7CVectorS0_ffffhbP7CEntity", STT_FUNC},
    {"_Z13FindPlayerPedi", STT_FUNC},
    {"_Z14TransformPointR5RwV3dRK16CSimpleTransformRKS_", STT_FUNC},
    {"_ZN5CGame7ProcessEv", STT_FUNC},
};

bool IsHostText(const std::string& name) {
    return std::any_of(std::begin(kHostSymbols), std::end(kHostSymbols),
                       [&](const ExpectedSymbol& host) { return name == host.text; });
}

// The control interface lives in namespace karvo (const members and operators included).
bool IsControlInterface(const std::string& name) {
    // In an Itanium mangled name the 5 is the length of karvo, and the K after N marks a const
    // member function. A name starting with _ZN5karvo10ResetWorld, for instance, passes through
    // the first prefix.
    return name.rfind("_ZN5karvo", 0) == 0 || name.rfind("_ZNK5karvo", 0) == 0;
}

class KarvoSymbolTable : public ::testing::Test {
protected:
    // Reads the table from the file at KARVO_LIBRARY_PATH. A fatal failure here makes GoogleTest
    // skip the test body, so the tests can rely on symbols_ having been assigned.
    void SetUp() override {
        const std::unique_ptr<ElfFile> file = ElfFile::Open(KARVO_LIBRARY_PATH, &error_);
        ASSERT_NE(file, nullptr) << error_;
        std::optional<std::vector<ElfSymbol>> symbols = file->DynamicSymbols(&error_);
        ASSERT_TRUE(symbols.has_value()) << error_;
        symbols_ = std::move(*symbols);
    }

    std::vector<ElfSymbol> symbols_;
    std::string error_;
};

TEST_F(KarvoSymbolTable, ExportsEveryHostTextAsADefinedSymbolOfItsKind) {
    for (const ExpectedSymbol& host : kHostSymbols) {
        SCOPED_TRACE(host.text);
        const auto found = std::find_if(symbols_.begin(), symbols_.end(),
                                        [&](const ElfSymbol& s) { return s.name == host.text; });
        // Stops the test at the first absent text, because found is dereferenced below.
        ASSERT_NE(found, symbols_.end());
        EXPECT_TRUE(found->defined);
        EXPECT_EQ(found->binding, STB_GLOBAL);
        EXPECT_EQ(found->type, host.type);
    }
}

TEST_F(KarvoSymbolTable, ExportsNothingButHostTextsAndTheControlInterface) {
    for (const ElfSymbol& symbol : symbols_) {
        // Undefined entries are the library's own imports, and unnamed or section entries export
        // no name, so none of them counts as an export.
        if (!symbol.defined || symbol.name.empty() || symbol.type == STT_SECTION) {
            continue;
        }
        EXPECT_TRUE(IsHostText(symbol.name) || IsControlInterface(symbol.name))
            << "unexpected export " << symbol.name;
    }
}

std::uintptr_t LoadAddressOfKarvo() {
    Dl_info info{};
    // dladdr finds the loaded object that contains this function, and dli_fbase is the address
    // where that object starts. Zero from dladdr means no object matched; the callers assert
    // against the 0 returned then.
    if (dladdr(reinterpret_cast<void*>(&karvo::ResetWorld), &info) == 0) {
        return 0;
    }
    return reinterpret_cast<std::uintptr_t>(info.dli_fbase);
}

std::uintptr_t FixedValue(std::uintptr_t base, unsigned long offset) {
    std::uintptr_t value = 0;
    // Reads the pointer stored at base + offset as a plain number. A wrong base would make this
    // read unrelated memory, hence the check of base in the tests.
    std::memcpy(&value, reinterpret_cast<const void*>(base + offset), sizeof value);
    return value;
}

// The game's offsets, written out here rather than taken from the plug-in.
constexpr unsigned long kPickupsLocation = 0x84F818;
// Lies 0x15A0 bytes after the pickups location, so the two stored pointers cannot overlap.
constexpr unsigned long kModelInfoPtrsLocation = 0x850DB8;

TEST(KarvoFixedLocations, HoldTheTableAddressesAtTheGamesOffsets) {
    karvo::ResetWorld();
    const std::uintptr_t base = LoadAddressOfKarvo();
    ASSERT_NE(base, 0u);
    EXPECT_EQ(FixedValue(base, kPickupsLocation),
              reinterpret_cast<std::uintptr_t>(karvo::PickupTable()));
    EXPECT_EQ(FixedValue(base, kModelInfoPtrsLocation),
              reinterpret_cast<std::uintptr_t>(karvo::ModelInfoTable()));
}

TEST(KarvoFixedLocations, EachCanBeMadeNullAndComesBackWithTheWorld) {
    const std::uintptr_t base = LoadAddressOfKarvo();
    ASSERT_NE(base, 0u);
    struct Case {
        const char* name;
        karvo::FixedLocation location;
        unsigned long nulled;
        unsigned long kept;
    };
    // Each location is nulled once while the other is the control: it must keep a value, which
    // shows that the switch touches one location alone.
    const Case cases[] = {
        {"pickups", karvo::FixedLocation::kPickups, kPickupsLocation, kModelInfoPtrsLocation},
        {"model infos", karvo::FixedLocation::kModelInfoPtrs, kModelInfoPtrsLocation,
         kPickupsLocation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        karvo::ResetWorld();
        karvo::SetFixedLocationHeld(c.location, false);
        EXPECT_EQ(FixedValue(base, c.nulled), 0u);
        EXPECT_NE(FixedValue(base, c.kept), 0u);
        // A reset, with no call to hold the location again, must be enough to bring the value
        // back.
        karvo::ResetWorld();
        EXPECT_NE(FixedValue(base, c.nulled), 0u);
    }
}

}  // namespace
