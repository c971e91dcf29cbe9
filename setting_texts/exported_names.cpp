/*
 * Works out the symbol under which a setting's value is exported and reads a value back from such
 * a symbol's address. Colour symbols are mangled from the setting's key, other symbols come from a
 * fixed table, and a key found in neither way gives an empty name. ExportedValueAt picks the type
 * and width of its read from the kind alone, so kind and address must belong to the same setting.
 * Nothing is kept between calls.
 */
#include "setting_texts/exported_names.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace setting_texts {
namespace {

using orvalis::SettingKind;

struct ExportedGlobal {
    const char* key;
    const char* symbol;
};

// The collectible type's key and global are named differently.
constexpr ExportedGlobal kGlobals[] = {
    {"DoBBoxCorona", "bDoBBoxCorona"},
    {"DoMoneyGlowing", "bDoMoneyGlowing"},
    {"DoCollectiblesGlowing", "bDoCollectiblesGlowing"},
    {"DisableInCutscene", "bDisableInCutscene"},
    {"EmitLight", "bEmitLight"},
    {"RandomPickupsGlowing", "bRandomPickupsGlowing"},
    {"MoneyCoronaType", "nMoneyCoronaType"},
    {"CollectibleCoronaType", "nCollectCoronaType"},
    {"CenteredCoronaType", "nCenteredCoronaType"},
    {"OtherCoronaType", "nOtherCoronaType"},
    {"CoronaScale", "fCoronaScale"},
};

constexpr const char* kColourNamespace = "PickupColors";

// The Itanium C++ name of a variable in a namespace: _ZN <length><name>... E.
std::string MangledInNamespace(std::string_view space, std::string_view name) {
    // Each part follows its own length in characters, so Shotgun in PickupColors becomes
    // _ZN12PickupColors7ShotgunE.
    return "_ZN" + std::to_string(space.size()) + std::string(space) + std::to_string(name.size()) +
           std::string(name) + "E";
}

// Copies bytes, so the address need not be aligned for T, but sizeof(T) bytes must be readable
// there.
template <typename T>
T Read(const void* address) {
    T value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

}  // namespace

std::string ColourCategorySymbol(const std::string& name) {
    return MangledInNamespace(kColourNamespace, name);
}

std::string ExportedName(const orvalis::SettingDescription& setting) {
    if (setting.kind == SettingKind::kColour) {
        return ColourCategorySymbol(setting.key);
    }
    for (const ExportedGlobal& global : kGlobals) {
        if (std::string_view(global.key) == setting.key) {
            return global.symbol;
        }
    }
    return "";
}

SettingValue ExportedValueAt(SettingKind kind, const void* address) {
    SettingValue value;
    switch (kind) {
        case SettingKind::kSwitch:
            // Read as a byte and not as a bool, so a stored 2 still comes out as 1.
            value.whole = Read<std::uint8_t>(address) != 0 ? 1 : 0;
            break;
        case SettingKind::kIntensity:
        case SettingKind::kCoronaType:
            value.whole = Read<int>(address);
            break;
        case SettingKind::kScale:
            value.scale = Read<float>(address);
            break;
        case SettingKind::kColour:
            value.colour = Read<std::uint32_t>(address);  // CRGBA: red in the lowest byte
            break;
    }
    return value;
}

}  // namespace setting_texts
