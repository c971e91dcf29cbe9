/*
 * Gives each setting its storage and a starting value worked out at compile time: DefaultOf finds
 * the table row bound to the global and converts that row's default text. The names in hidden are
 * second symbols for the same objects, so a write through either name is seen through both.
 */
#include "glow/settings.h"

#include "glow/setting_bindings.h"

using setting_bindings::DefaultOf;

// Compiled-in defaults from the settings table; OnModLoad replaces them with the
// configured values.
constinit bool bDoBBoxCorona = DefaultOf<&bDoBBoxCorona>();
// A switch keeps only the lowest bit of its default number: 2 would give false, 3 true.
constinit bool bDoMoneyGlowing = DefaultOf<&bDoMoneyGlowing>();
constinit bool bDoCollectiblesGlowing = DefaultOf<&bDoCollectiblesGlowing>();
constinit bool bDisableInCutscene = DefaultOf<&bDisableInCutscene>();
constinit bool bEmitLight = DefaultOf<&bEmitLight>();
constinit bool bRandomPickupsGlowing = DefaultOf<&bRandomPickupsGlowing>();

// An intensity keeps the low 8 bits of its default, so 256 would become 0.
constinit std::uint8_t nPickupCoronaIntensity = DefaultOf<&nPickupCoronaIntensity>();
constinit std::uint8_t nPickupCenteredCoronaIntensity =
    DefaultOf<&nPickupCenteredCoronaIntensity>();
constinit std::uint8_t nPickupOuterCoronaIntensity = DefaultOf<&nPickupOuterCoronaIntensity>();
constinit std::uint8_t nPickupInnerCoronaIntensity = DefaultOf<&nPickupInnerCoronaIntensity>();

constinit int nMoneyCoronaType = DefaultOf<&nMoneyCoronaType>();
constinit int nCollectCoronaType = DefaultOf<&nCollectCoronaType>();
constinit int nCenteredCoronaType = DefaultOf<&nCenteredCoronaType>();
constinit int nOtherCoronaType = DefaultOf<&nOtherCoronaType>();

constinit float fCoronaScale = DefaultOf<&fCoronaScale>();

namespace hidden {
// The string is a linker symbol, which for a variable at global scope is its plain name. The
// target must be defined in this same source file, and renaming it means changing the string too.
extern bool bDoBBoxCorona __attribute__((alias("bDoBBoxCorona")));
extern bool bDoMoneyGlowing __attribute__((alias("bDoMoneyGlowing")));
extern bool bDoCollectiblesGlowing __attribute__((alias("bDoCollectiblesGlowing")));
extern bool bDisableInCutscene __attribute__((alias("bDisableInCutscene")));
extern bool bEmitLight __attribute__((alias("bEmitLight")));
extern bool bRandomPickupsGlowing __attribute__((alias("bRandomPickupsGlowing")));
extern int nMoneyCoronaType __attribute__((alias("nMoneyCoronaType")));
extern int nCollectCoronaType __attribute__((alias("nCollectCoronaType")));
extern int nCenteredCoronaType __attribute__((alias("nCenteredCoronaType")));
extern int nOtherCoronaType __attribute__((alias("nOtherCoronaType")));
extern float fCoronaScale __attribute__((alias("fCoronaScale")));
}  // namespace hidden
