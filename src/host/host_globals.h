// Host addresses bound once by OnModLoad, all exported. The public host header declares
// them for other plug-ins, all but the two whose names the game exports too.
#pragma once

#include <orvalis/export.h>
#include <orvalis/host.h>

ORVALIS_EXPORT extern CCamera* TheCamera;
ORVALIS_EXPORT extern RwTexture** gpShadowExplosionTex;  // read anew for every shadow
