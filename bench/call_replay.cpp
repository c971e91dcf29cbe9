/*
 * Captures one frame's host calls by swapping the host-function globals for recording functions
 * while the frame runs. Each call appends its kind to one list and its arguments, if it has any,
 * to the list for that kind, then goes on to the counting host. Replay walks the kinds and takes
 * the next arguments from the matching list, so the two appends must stay paired.
 */
#include "call_replay.h"

#include "counting_host.h"
#include "host/host_globals.h"

// Appends to the recording in progress; its services also count, as the frame's would.
struct CallRecorder {
    // The recording functions are static and receive no context, so they find their target here.
    // Both pointers are set only while Record runs.
    static inline CallRecording* recording = nullptr;
    static inline const std::function<bool(const void*)>* inWorld = nullptr;

    static void Corona(const CoronaCall& call) {
        recording->kinds_.push_back(HostCallKind::kRegisterCorona);
        recording->coronas_.push_back(call);
        // A vector of the pass's own dies with the frame, so null marks it. It can't point at its
        // copy yet, because a later push_back may move the elements.
        if (!(*inWorld)(call.positionAddress)) {
            recording->coronas_.back().positionAddress = nullptr;  // pointed at its copy later
        }
        counting_host::Corona(call);
    }

    static void Shadow(const ShadowCall& call) {
        recording->kinds_.push_back(HostCallKind::kStoreStaticShadow);
        recording->shadows_.push_back(call);
        counting_host::Shadow(call);
    }

    static void Light(const LightCall& call) {
        recording->kinds_.push_back(HostCallKind::kAddLight);
        recording->lights_.push_back(call);
        counting_host::Light(call);
    }

    static CPed* PlayerPed(int playerId) {
        recording->kinds_.push_back(HostCallKind::kFindPlayerPed);
        recording->playerIds_.push_back(playerId);
        return counting_host::FindPlayerPed(playerId);
    }

    static void Transform(RwV3d& out, const CSimpleTransform& transform, const RwV3d& in) {
        recording->kinds_.push_back(HostCallKind::kTransformPoint);
        // Only the transform's address is kept, so a replay reads what it holds then; the input
        // point is copied.
        recording->transforms_.push_back({&transform, in});
        counting_host::TransformPoint(out, transform, in);
    }

    static void Process() {
        recording->kinds_.push_back(HostCallKind::kProcessGame);
        counting_host::ProcessGame();
    }
};

void CallRecording::Record(const std::function<void()>& frame,
                           const std::function<bool(const void*)>& inWorld) {
    *this = CallRecording{};
    CallRecorder::recording = this;
    CallRecorder::inWorld = &inWorld;
    RegisterCorona = &CaptureCorona<&CallRecorder::Corona>;
    StoreStaticShadow = &CaptureShadow<&CallRecorder::Shadow>;
    AddLight = &CaptureLight<&CallRecorder::Light>;
    FindPlayerPed = &CallRecorder::PlayerPed;
    TransformPoint = &CallRecorder::Transform;
    ProcessGame = &CallRecorder::Process;
    frame();
    // The counting services return before the pointers are cleared, so no recording function is
    // reachable with a null target.
    ReinstallCountingHost();
    CallRecorder::recording = nullptr;
    CallRecorder::inWorld = nullptr;
    // The pass's own vectors are gone by now; the copies take their place.
    for (CoronaCall& corona : coronas_) {
        if (corona.positionAddress == nullptr) {
            corona.positionAddress = &corona.position;
        }
    }
}

void CallRecording::Replay() const {
    const CoronaCall* corona = coronas_.data();
    const ShadowCall* shadow = shadows_.data();
    const LightCall* light = lights_.data();
    const TransformArguments* transform = transforms_.data();
    const int* playerId = playerIds_.data();
    // Each cursor advances only for its own kind: a player call followed by two coronas reads
    // playerIds_[0], coronas_[0] and coronas_[1]. An empty list's cursor is never read.
    for (const HostCallKind kind : kinds_) {
        switch (kind) {
            case HostCallKind::kProcessGame:
                ProcessGame();
                break;
            case HostCallKind::kRegisterCorona:
                CallWith(RegisterCorona, *corona++);
                break;
            case HostCallKind::kStoreStaticShadow:
                CallWith(StoreStaticShadow, *shadow++);
                break;
            case HostCallKind::kAddLight:
                CallWith(AddLight, *light++);
                break;
            case HostCallKind::kFindPlayerPed:
                FindPlayerPed(*playerId++);
                break;
            case HostCallKind::kTransformPoint: {
                const TransformArguments& a = *transform++;
                RwV3d out = {0.0f, 0.0f, 0.0f};
                TransformPoint(out, *a.transform, a.in);
                break;
            }
        }
    }
}
