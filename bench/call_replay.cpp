#include "call_replay.h"

#include "counting_host.h"
#include "host/host_globals.h"

// Appends to the recording in progress; its services also count, as the frame's would.
struct CallRecorder {
    static inline CallRecording* recording = nullptr;
    static inline const std::function<bool(const void*)>* inWorld = nullptr;

    static void Corona(unsigned long long id, CEntity* entity, unsigned char red,
                       unsigned char green, unsigned char blue, unsigned char intensity,
                       const CVector& position, float size, float farClip, unsigned char coronaType,
                       unsigned char flareType, unsigned char reflectionType,
                       unsigned char checkObstacles, unsigned char drawStreak, float nearClip,
                       bool fadeState, float pushTowardsCamera, bool onlyFromBelow, float fadeSpeed,
                       bool longDistance, bool whiteCore) {
        recording->kinds_.push_back(HostCallKind::kRegisterCorona);
        if (!(*inWorld)(&position)) {
            recording->copiedCoronas_.push_back(recording->coronas_.size());
            recording->positionCopies_.push_back(position);
        }
        recording->coronas_.push_back({id,
                                       entity,
                                       red,
                                       green,
                                       blue,
                                       intensity,
                                       &position,
                                       size,
                                       farClip,
                                       coronaType,
                                       flareType,
                                       reflectionType,
                                       checkObstacles,
                                       drawStreak,
                                       nearClip,
                                       fadeState,
                                       pushTowardsCamera,
                                       onlyFromBelow,
                                       fadeSpeed,
                                       longDistance,
                                       whiteCore});
        counting_host::RegisterCorona(
            id, entity, red, green, blue, intensity, position, size, farClip, coronaType, flareType,
            reflectionType, checkObstacles, drawStreak, nearClip, fadeState, pushTowardsCamera,
            onlyFromBelow, fadeSpeed, longDistance, whiteCore);
    }

    static void Shadow(unsigned long long id, unsigned char type, RwTexture* texture,
                       CVector* position, float frontX, float frontY, float sideX, float sideY,
                       short intensity, unsigned char red, unsigned char green, unsigned char blue,
                       float zDistance, float scale, float drawDistance, bool temporary,
                       float upDistance) {
        recording->kinds_.push_back(HostCallKind::kStoreStaticShadow);
        recording->shadows_.push_back({id, type, texture, position, frontX, frontY, sideX, sideY,
                                       intensity, red, green, blue, zDistance, scale, drawDistance,
                                       temporary, upDistance});
        counting_host::StoreStaticShadow(id, type, texture, position, frontX, frontY, sideX, sideY,
                                         intensity, red, green, blue, zDistance, scale,
                                         drawDistance, temporary, upDistance);
    }

    static void Light(unsigned char type, CVector position, CVector direction, float radius,
                      float red, float green, float blue, unsigned char fogType,
                      bool generateShadows, CEntity* attachedTo) {
        recording->kinds_.push_back(HostCallKind::kAddLight);
        recording->lights_.push_back({type, position, direction, radius, red, green, blue, fogType,
                                      generateShadows, attachedTo});
        counting_host::AddLight(type, position, direction, radius, red, green, blue, fogType,
                                generateShadows, attachedTo);
    }

    static CPed* PlayerPed(int playerId) {
        recording->kinds_.push_back(HostCallKind::kFindPlayerPed);
        recording->playerIds_.push_back(playerId);
        return counting_host::FindPlayerPed(playerId);
    }

    static void Transform(RwV3d& out, const CSimpleTransform& transform, const RwV3d& in) {
        recording->kinds_.push_back(HostCallKind::kTransformPoint);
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
    RegisterCorona = &CallRecorder::Corona;
    StoreStaticShadow = &CallRecorder::Shadow;
    AddLight = &CallRecorder::Light;
    FindPlayerPed = &CallRecorder::PlayerPed;
    TransformPoint = &CallRecorder::Transform;
    ProcessGame = &CallRecorder::Process;
    frame();
    ReinstallCountingHost();
    CallRecorder::recording = nullptr;
    CallRecorder::inWorld = nullptr;
    // The pass's own vectors are gone by now; the copies take their place.
    for (std::size_t i = 0; i < copiedCoronas_.size(); ++i) {
        coronas_[copiedCoronas_[i]].position = &positionCopies_[i];
    }
}

void CallRecording::Replay() const {
    const CoronaArguments* corona = coronas_.data();
    const ShadowArguments* shadow = shadows_.data();
    const LightArguments* light = lights_.data();
    const TransformArguments* transform = transforms_.data();
    const int* playerId = playerIds_.data();
    for (const HostCallKind kind : kinds_) {
        switch (kind) {
            case HostCallKind::kProcessGame:
                ProcessGame();
                break;
            case HostCallKind::kRegisterCorona: {
                const CoronaArguments& a = *corona++;
                RegisterCorona(a.id, a.entity, a.red, a.green, a.blue, a.intensity, *a.position,
                               a.size, a.farClip, a.coronaType, a.flareType, a.reflectionType,
                               a.checkObstacles, a.drawStreak, a.nearClip, a.fadeState,
                               a.pushTowardsCamera, a.onlyFromBelow, a.fadeSpeed, a.longDistance,
                               a.whiteCore);
                break;
            }
            case HostCallKind::kStoreStaticShadow: {
                const ShadowArguments& a = *shadow++;
                StoreStaticShadow(a.id, a.type, a.texture, a.position, a.frontX, a.frontY, a.sideX,
                                  a.sideY, a.intensity, a.red, a.green, a.blue, a.zDistance,
                                  a.scale, a.drawDistance, a.temporary, a.upDistance);
                break;
            }
            case HostCallKind::kAddLight: {
                const LightArguments& a = *light++;
                AddLight(a.type, a.position, a.direction, a.radius, a.red, a.green, a.blue,
                         a.fogType, a.generateShadows, a.attachedTo);
                break;
            }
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
