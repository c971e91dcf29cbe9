// Stands in for the host's services: every call is kept with all its arguments, and the
// order of host calls and random draws is kept as one event list.
#pragma once

#include "host/host_types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct CoronaCall {
    unsigned long long id;
    CEntity* entity;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
    unsigned char intensity;
    const CVector* positionAddress;
    CVector position;  // the value behind positionAddress at the moment of the call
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

struct ShadowCall {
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

struct LightCall {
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

struct TransformCall {
    const RwV3d* out;
    RwV3d outOnEntry;  // what the pass left in its vector before the call
    const CSimpleTransform* transform;
    RwV3d in;
};

// Field-by-field comparison; floats compare by their bits, so -0.0 differs from 0.0.
// A failure names every field that differs, with both values.
::testing::AssertionResult SameCall(const CoronaCall& actual, const CoronaCall& expected);
::testing::AssertionResult SameCall(const ShadowCall& actual, const ShadowCall& expected);
::testing::AssertionResult SameCall(const LightCall& actual, const LightCall& expected);
::testing::AssertionResult SameVector(const CVector& actual, const CVector& expected);

std::ostream& operator<<(std::ostream& out, const CoronaCall& call);

struct HostRecorder {
    std::vector<CoronaCall> coronas;
    std::vector<ShadowCall> shadows;
    std::vector<LightCall> lights;
    std::vector<TransformCall> transforms;
    std::vector<int> findPlayerArguments;
    std::vector<std::string> events;  // "ProcessGame", "RegisterCorona", ..., "rand"

    CPed* player = nullptr;         // what FindPlayerPed returns
    std::deque<int> scriptedDraws;  // what rand() returns next; 7 once they run out

    // Makes the host's function globals point at this recorder's functions.
    void Install();
    void Clear();
};

extern HostRecorder g_host;

inline constexpr int kUnscriptedDraw = 7;
