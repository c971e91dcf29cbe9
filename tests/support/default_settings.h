// Every setting with the text a first start writes for it, in the order the start-up reads
// them: the contract's defaults, written out for the tests.
#pragma once

#include <iterator>

// Holds the settings as section, key and text triples pointing at string literals, so tests can
// walk the table without set-up or clean-up. Values stay text, so the scale is spelled "1.000000"
// and not stored as a number. Position matters: CoronaSettings rows stand both before and after
// the Settings rows, so grouping by section would lose the order.
struct DefaultSetting {
    const char* section;
    const char* key;
    const char* text;
};

inline constexpr DefaultSetting kDefaultSettings[] = {
    {"Colors", "Default", "128 128 128 255"},
    {"Colors", "Melee", "97 194 247 255"},
    {"Colors", "Throwable", "27 89 130 255"},
    {"Colors", "Handgun", "149 194 24 255"},
    {"Colors", "Shotgun", "45 155 90 255"},
    {"Colors", "Submachine", "255 227 79 255"},
    {"Colors", "Assault", "254 137 0 255"},
    {"Colors", "Sniper", "249 131 215 255"},
    {"Colors", "Heavy", "164 40 178 255"},
    {"Colors", "Misc", "69 69 69 255"},
    {"Colors", "Health", "255 100 100 255"},
    {"Colors", "Armour", "128 255 128 255"},
    {"Colors", "Gift", "243 68 103 255"},
    {"Colors", "Special1", "166 226 210 255"},
    {"Colors", "PropertySale", "100 255 100 255"},
    {"Colors", "PropertyLocked", "100 100 255 255"},
    {"Colors", "Yellow", "255 255 100 255"},
    {"CoronaSettings", "PickupCoronaIntensity", "128"},
    {"CoronaSettings", "PickupCenteredCoronaIntensity", "160"},
    {"CoronaSettings", "PickupOuterCoronaIntensity", "96"},
    {"CoronaSettings", "PickupInnerCoronaIntensity", "128"},
    {"Settings", "DoBBoxCorona", "1"},
    {"Settings", "DoMoneyGlowing", "1"},
    {"Settings", "DoCollectiblesGlowing", "1"},
    {"Settings", "DisableInCutscene", "1"},
    {"Settings", "EmitLight", "1"},
    {"Settings", "RandomPickupsGlowing", "1"},
    {"CoronaSettings", "MoneyCoronaType", "9"},
    {"CoronaSettings", "CollectibleCoronaType", "9"},
    {"CoronaSettings", "CenteredCoronaType", "0"},
    {"CoronaSettings", "OtherCoronaType", "9"},
    {"CoronaSettings", "CoronaScale", "1.000000"},
};
// Checked at compile time: 17 colours, 4 corona intensities, 6 switches and 5 further corona rows
// make 32. Adding or dropping a row stops the build until this number is changed too.
static_assert(std::size(kDefaultSettings) == 32);
