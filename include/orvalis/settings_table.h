// Orvalis's 32 settings as its configuration holds them, in the order OnModLoad reads
// them (and a first start writes them). Stable within a major version.
#pragma once

#include <orvalis/abi_guard.h>

#include <array>

namespace orvalis {

enum class SettingKind {
    kSwitch,      // 1 or 0, read as a whole number: any other than 0 is on
    kIntensity,   // a corona's brightness, 0 to 255
    kCoronaType,  // the game's corona texture number
    kScale,       // the size factor of every corona
    kColour,      // "r g b a" as whole numbers, or as fractions of 255
};

// What becomes of the value read before the glow uses it.
enum class SettingStorage {
    kLowestBit,  // the read truth value's lowest bit
    kLow8Bits,   // the read number's low 8 bits
    kAsRead,     // the read value itself
    kClamped,    // kept within 0.2 ... 1.5; a value that reads as NaN keeps the default
};

struct SettingDescription {
    const char* section;
    const char* key;
    SettingKind kind;
    const char* defaultText;  // exactly as a first start writes it
    SettingStorage storage;
};

inline constexpr std::array<SettingDescription, 32> kSettings{{
    {"Colors", "Default", SettingKind::kColour, "128 128 128 255", SettingStorage::kAsRead},
    {"Colors", "Melee", SettingKind::kColour, "97 194 247 255", SettingStorage::kAsRead},
    {"Colors", "Throwable", SettingKind::kColour, "27 89 130 255", SettingStorage::kAsRead},
    {"Colors", "Handgun", SettingKind::kColour, "149 194 24 255", SettingStorage::kAsRead},
    {"Colors", "Shotgun", SettingKind::kColour, "45 155 90 255", SettingStorage::kAsRead},
    {"Colors", "Submachine", SettingKind::kColour, "255 227 79 255", SettingStorage::kAsRead},
    {"Colors", "Assault", SettingKind::kColour, "254 137 0 255", SettingStorage::kAsRead},
    {"Colors", "Sniper", SettingKind::kColour, "249 131 215 255", SettingStorage::kAsRead},
    {"Colors", "Heavy", SettingKind::kColour, "164 40 178 255", SettingStorage::kAsRead},
    {"Colors", "Misc", SettingKind::kColour, "69 69 69 255", SettingStorage::kAsRead},
    {"Colors", "Health", SettingKind::kColour, "255 100 100 255", SettingStorage::kAsRead},
    {"Colors", "Armour", SettingKind::kColour, "128 255 128 255", SettingStorage::kAsRead},
    {"Colors", "Gift", SettingKind::kColour, "243 68 103 255", SettingStorage::kAsRead},
    {"Colors", "Special1", SettingKind::kColour, "166 226 210 255", SettingStorage::kAsRead},
    {"Colors", "PropertySale", SettingKind::kColour, "100 255 100 255", SettingStorage::kAsRead},
    {"Colors", "PropertyLocked", SettingKind::kColour, "100 100 255 255", SettingStorage::kAsRead},
    {"Colors", "Yellow", SettingKind::kColour, "255 255 100 255", SettingStorage::kAsRead},
    {"CoronaSettings", "PickupCoronaIntensity", SettingKind::kIntensity, "128",
     SettingStorage::kLow8Bits},
    {"CoronaSettings", "PickupCenteredCoronaIntensity", SettingKind::kIntensity, "160",
     SettingStorage::kLow8Bits},
    {"CoronaSettings", "PickupOuterCoronaIntensity", SettingKind::kIntensity, "96",
     SettingStorage::kLow8Bits},
    {"CoronaSettings", "PickupInnerCoronaIntensity", SettingKind::kIntensity, "128",
     SettingStorage::kLow8Bits},
    {"Settings", "DoBBoxCorona", SettingKind::kSwitch, "1", SettingStorage::kLowestBit},
    {"Settings", "DoMoneyGlowing", SettingKind::kSwitch, "1", SettingStorage::kLowestBit},
    {"Settings", "DoCollectiblesGlowing", SettingKind::kSwitch, "1", SettingStorage::kLowestBit},
    {"Settings", "DisableInCutscene", SettingKind::kSwitch, "1", SettingStorage::kLowestBit},
    {"Settings", "EmitLight", SettingKind::kSwitch, "1", SettingStorage::kLowestBit},
    {"Settings", "RandomPickupsGlowing", SettingKind::kSwitch, "1", SettingStorage::kLowestBit},
    {"CoronaSettings", "MoneyCoronaType", SettingKind::kCoronaType, "9", SettingStorage::kAsRead},
    {"CoronaSettings", "CollectibleCoronaType", SettingKind::kCoronaType, "9",
     SettingStorage::kAsRead},
    {"CoronaSettings", "CenteredCoronaType", SettingKind::kCoronaType, "0",
     SettingStorage::kAsRead},
    {"CoronaSettings", "OtherCoronaType", SettingKind::kCoronaType, "9", SettingStorage::kAsRead},
    {"CoronaSettings", "CoronaScale", SettingKind::kScale, "1.000000", SettingStorage::kClamped},
}};

}  // namespace orvalis
