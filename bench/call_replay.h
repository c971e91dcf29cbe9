// The floor of a frame: the host calls that the frame made, recorded with their
// arguments, replayed from an array through the same host-function globals.
#pragma once

#include "host/host_types.h"
#include "host_calls.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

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
    // own: a corona position outside the world is replayed from the copy in its call.
    void Record(const std::function<void()>& frame,
                const std::function<bool(const void*)>& inWorld);

    // Makes the recorded calls again, in order, through the host-function globals.
    void Replay() const;

    std::size_t CallCount() const { return kinds_.size(); }

private:
    // One array per kind of call, each as tight as its arguments, walked side by side.
    std::vector<HostCallKind> kinds_;
    std::vector<CoronaCall> coronas_;  // a position the pass owned: from the call's copy
    std::vector<ShadowCall> shadows_;
    std::vector<LightCall> lights_;
    std::vector<TransformArguments> transforms_;
    std::vector<int> playerIds_;
    friend struct CallRecorder;
};
