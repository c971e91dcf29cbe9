// The game's corona, shadow, light, player and transform services: each records its
// call with every argument; the transform also computes its result.
#include "host_exports.h"

#include "call_log.h"
#include "host_calls.h"
#include "world_state.h"

#include <cmath>

namespace {

// The three overloads share a name so that each Capture function below can take Record as its
// template argument; each record becomes the CallDetails alternative of its own type.
void Record(const CoronaCall& call) {
    karvo::RecordCall(call);
}
void Record(const ShadowCall& call) {
    karvo::RecordCall(call);
}
void Record(const LightCall& call) {
    karvo::RecordCall(call);
}

}  // namespace

void CCoronas::RegisterCorona(unsigned long long id, CEntity* entity, unsigned char red,
                              unsigned char green, unsigned char blue, unsigned char intensity,
                              const CVector& position, float size, float farClip,
                              unsigned char coronaType, unsigned char flareType,
                              unsigned char reflectionType, unsigned char checkObstacles,
                              unsigned char drawStreak, float nearClip, bool fadeState,
                              float pushTowardsCamera, bool onlyFromBelow, float fadeSpeed,
                              bool longDistance, bool whiteCore) {
    // The arguments go on in the order of the parameters. Neighbours of one type, such as the
    // colour bytes, could be swapped here without a compile error, and the log would then name
    // them wrongly.
    CaptureCorona<Record>(id, entity, red, green, blue, intensity, position, size, farClip,
                          coronaType, flareType, reflectionType, checkObstacles, drawStreak,
                          nearClip, fadeState, pushTowardsCamera, onlyFromBelow, fadeSpeed,
                          longDistance, whiteCore);
}

void CShadows::StoreStaticShadow(unsigned long long id, unsigned char type, RwTexture* texture,
                                 CVector* position, float frontX, float frontY, float sideX,
                                 float sideY, short intensity, unsigned char red,
                                 unsigned char green, unsigned char blue, float zDistance,
                                 float scale, float drawDistance, bool temporary,
                                 float upDistance) {
    CaptureShadow<Record>(id, type, texture, position, frontX, frontY, sideX, sideY, intensity, red,
                          green, blue, zDistance, scale, drawDistance, temporary, upDistance);
}

void CPointLights::AddLight(unsigned char type, CVector position, CVector direction, float radius,
                            float red, float green, float blue, unsigned char fogType,
                            bool generateShadows, CEntity* attachedTo) {
    CaptureLight<Record>(type, position, direction, radius, red, green, blue, fogType,
                         generateShadows, attachedTo);
}

// -1 asks for the local player, as does player 0; there is no other player.
CPed* FindPlayerPed(int playerId) {
    // Any other number, such as 1 or -2, gives null.
    CPed* const ped = (playerId == -1 || playerId == 0) ? karvo::CurrentPlayerPed() : nullptr;
    // Recorded after the lookup so that the log holds the answer as well, and a call that yields
    // null is logged like the rest.
    karvo::RecordCall(karvo::FindPlayerPedCall{playerId, ped});
    return ped;
}

// Rotates the point by the heading about z, then moves it to the position.
void TransformPoint(RwV3d& out, const CSimpleTransform& transform, const RwV3d& in) {
    // With a heading of a quarter turn and the point (1, 0, 0) transformed in place about the
    // origin, out.x becomes about 0; reading in.x again for out.y would then give 0 instead of 1.
    const RwV3d local = in;  // out may be the same vector as in
    // The heading is in radians, as std::cos and std::sin take it.
    const float cosine = std::cos(transform.m_fHeading);
    const float sine = std::sin(transform.m_fHeading);
    // A quarter turn takes (1, 0, 0) to about (0, 1, 0), and a position of (10, 20, 5) then moves
    // it to (10, 21, 5).
    out.x = cosine * local.x - sine * local.y + transform.m_vPosn.x;
    out.y = sine * local.x + cosine * local.y + transform.m_vPosn.y;
    out.z = local.z + transform.m_vPosn.z;
    // Comes last because the record includes the result. It logs the saved copy of the input,
    // since in may already hold the output by now.
    karvo::RecordCall(
        karvo::TransformPointCall{karvo::ToVec3(local), karvo::ToVec3(transform.m_vPosn),
                                  transform.m_fHeading, &transform, karvo::ToVec3(out), &out});
}
