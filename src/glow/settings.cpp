#include "glow/settings.h"

#include "glow/setting_bindings.h"

using setting_bindings::DefaultOf;

// Compiled-in defaults from the settings table; OnModLoad replaces them with the
// configured values.
constinit bool bDoBBoxCorona = DefaultOf<&bDoBBoxCorona>();
constinit bool bDoMoneyGlowing = DefaultOf<&bDoMoneyGlowing>();
constinit bool bDoCollectiblesGlowing = DefaultOf<&bDoCollectiblesGlowing>();
constinit bool bDisableInCutscene = DefaultOf<&bDisableInCutscene>();
constinit bool bEmitLight = DefaultOf<&bEmitLight>();
constinit bool bRandomPickupsGlowing = DefaultOf<&bRandomPickupsGlowing>();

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
