#include "glow/settings.h"

// Compiled-in defaults; OnModLoad replaces them with the configured values.
bool bDoBBoxCorona = true;
bool bDoMoneyGlowing = true;
bool bDoCollectiblesGlowing = true;
bool bDisableInCutscene = true;
bool bEmitLight = true;
bool bRandomPickupsGlowing = true;

std::uint8_t nPickupCoronaIntensity = 128;
std::uint8_t nPickupCenteredCoronaIntensity = 160;
std::uint8_t nPickupOuterCoronaIntensity = 96;
std::uint8_t nPickupInnerCoronaIntensity = 128;

int nMoneyCoronaType = 9;
int nCollectCoronaType = 9;
int nCenteredCoronaType = 0;
int nOtherCoronaType = 9;

float fCoronaScale = 1.0f;
