// The stand-in game's record of the calls it receives.
#pragma once

#include "karvo_calls.h"

namespace karvo {

void RecordCall(CallDetails details);
void BeginFrame();
void ResetCallLog();

inline Vec3 ToVec3(const RwV3d& vector) {
    return Vec3{vector.x, vector.y, vector.z};
}

}  // namespace karvo
