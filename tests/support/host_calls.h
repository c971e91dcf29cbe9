// The corona, shadow and light calls to the host with every argument by name, a host
// function that packs its arguments into one, and the same call made again from one: the
// one copy of those parameter lists for the test recorders and the benchmark's replay.
#pragma once

#include "host/host_functions.h"
#include "host/host_types.h"

// Turns the host's long positional calls into plain records and back. Each Capture template takes
// its Sink at compile time, so an instance is an ordinary function whose address fits a function
// pointer; it fills a record and passes it on, and CallWith unpacks one in the same order. Fields
// are filled by position, so a record, its brace list and its CallWith must change together:
// swapping two neighbours of the same type still compiles. Pointers are kept as they came, so a
// replay needs their targets alive.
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

// Unlike the corona record, this one keeps only the pointer to the position. Reading through it
// later shows what is there then, not what the call saw.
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

// Both vectors are held by value, so apart from attachedTo the record stays complete after the
// call returns.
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

// Host functions for the globals: each packs its call and hands it to Sink.
template <void (*Sink)(const CoronaCall&)>
void CaptureCorona(unsigned long long id, CEntity* entity, unsigned char red, unsigned char green,
                   unsigned char blue, unsigned char intensity, const CVector& position, float size,
                   float farClip, unsigned char coronaType, unsigned char flareType,
                   unsigned char reflectionType, unsigned char checkObstacles,
                   unsigned char drawStreak, float nearClip, bool fadeState,
                   float pushTowardsCamera, bool onlyFromBelow, float fadeSpeed, bool longDistance,
                   bool whiteCore) {
    // The record is a temporary that ends when Sink returns, so a sink that wants it later must
    // copy it. `&position` is the address of the caller's own vector, because the parameter is a
    // reference. The braces also refuse narrowing, so a parameter made wider than its field stops
    // the build.
    Sink({id,
          entity,
          red,
          green,
          blue,
          intensity,
          &position,
          position,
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
}

// The position pointer is passed on without being read, so even a null one reaches the sink.
template <void (*Sink)(const ShadowCall&)>
void CaptureShadow(unsigned long long id, unsigned char type, RwTexture* texture, CVector* position,
                   float frontX, float frontY, float sideX, float sideY, short intensity,
                   unsigned char red, unsigned char green, unsigned char blue, float zDistance,
                   float scale, float drawDistance, bool temporary, float upDistance) {
    Sink({id, type, texture, position, frontX, frontY, sideX, sideY, intensity, red, green, blue,
          zDistance, scale, drawDistance, temporary, upDistance});
}

// The vectors arrive by value, so there is no caller's address to record for them.
template <void (*Sink)(const LightCall&)>
void CaptureLight(unsigned char type, CVector position, CVector direction, float radius, float red,
                  float green, float blue, unsigned char fogType, bool generateShadows,
                  CEntity* attachedTo) {
    Sink({type, position, direction, radius, red, green, blue, fogType, generateShadows,
          attachedTo});
}

// Makes the call again through `function`; the corona's position by its address.
inline void CallWith(RegisterCoronaFn* function, const CoronaCall& a) {
    // Reads through positionAddress and ignores the copy in `position`. If the vector has changed
    // since the capture, the host gets the new value; to replay the captured one, point
    // positionAddress at a copy that is still alive.
    function(a.id, a.entity, a.red, a.green, a.blue, a.intensity, *a.positionAddress, a.size,
             a.farClip, a.coronaType, a.flareType, a.reflectionType, a.checkObstacles, a.drawStreak,
             a.nearClip, a.fadeState, a.pushTowardsCamera, a.onlyFromBelow, a.fadeSpeed,
             a.longDistance, a.whiteCore);
}

// Hands on the stored pointer itself, so the host function sees the same address as in the first
// call.
inline void CallWith(StoreStaticShadowFn* function, const ShadowCall& a) {
    function(a.id, a.type, a.texture, a.position, a.frontX, a.frontY, a.sideX, a.sideY, a.intensity,
             a.red, a.green, a.blue, a.zDistance, a.scale, a.drawDistance, a.temporary,
             a.upDistance);
}

inline void CallWith(AddLightFn* function, const LightCall& a) {
    function(a.type, a.position, a.direction, a.radius, a.red, a.green, a.blue, a.fogType,
             a.generateShadows, a.attachedTo);
}
