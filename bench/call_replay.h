// The floor of a frame: the host calls that the frame made, recorded with their
// arguments, replayed from an array through the same host-function globals.
#pragma once

#include "host/host_types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct CoronaArguments {
    unsigned long long id;
    CEntity* entity;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
    unsigned char intensity;
    const CVector* position;
    float size;
    float farClip;
    unsigned char coronaType;
    unsigned char flareType;
    unsigned char reflectionType;
    unsigned char checkObstacles;
    unsigned char drawStreak;
    float nearClip;
    bool fadeState;
    float pushTowardsCamera;
    bool onlyFromBelow;
    float fadeSpeed;
    bool longDistance;
    bool whiteCore;
};

struct ShadowArguments {
    unsigned long long id;
    unsigned char type;
    RwTexture* texture;
    CVector* position;
    float frontX;
    float frontY;
    float sideX;
    float sideY;
    short intensity;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
    float zDistance;
    float scale;
    float drawDistance;
    bool temporary;
    float upDistance;
};

struct LightArguments {
    unsigned char type;
    CVector position;
    CVector direction;
    float radius;
    float red;
    float green;
    float blue;
    unsigned char fogType;
    bool generateShadows;
    CEntity* attachedTo;
};

struct TransformArguments {
    const CSimpleTransform* transform;
    RwV3d in;
};

enum class HostCallKind : std::uint8_t {
    kProcessGame,
    kRegisterCorona,
    kStoreStaticShadow,
    kAddLight,
    kFindPlayerPed,
    kTransformPoint,
};

class CallRecording {
public:
    // Runs `frame` with recording host services (which count as well), then puts the
    // counting services back. `inWorld` tells a host record's address from the pass's
    // own: a corona position outside the world is replayed from a copy.
    void Record(const std::function<void()>& frame,
                const std::function<bool(const void*)>& inWorld);

    // Makes the recorded calls again, in order, through the host-function globals.
    void Replay() const;

    std::size_t CallCount() const { return kinds_.size(); }

private:
    // One array per kind of call, each as tight as its arguments, walked side by side.
    std::vector<HostCallKind> kinds_;
    std::vector<CoronaArguments> coronas_;
    std::vector<ShadowArguments> shadows_;
    std::vector<LightArguments> lights_;
    std::vector<TransformArguments> transforms_;
    std::vector<int> playerIds_;
    std::vector<CVector> positionCopies_;  // corona positions that were the pass's own
    std::vector<std::size_t> copiedCoronas_;
    friend struct CallRecorder;
};
