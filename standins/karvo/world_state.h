// What the game's own functions need from the world the control interface builds.
#pragma once

#include "host/host_types.h"

namespace karvo {

// The player ped, or null while the control interface has removed it.
CPed* CurrentPlayerPed();

}  // namespace karvo
