// The host game's value types, as its symbols name them.
#pragma once

#include <cstdint>

struct CVector {
    float x;
    float y;
    float z;
};
static_assert(sizeof(CVector) == 12);

struct RwV3d {
    float x;
    float y;
    float z;
};
static_assert(sizeof(RwV3d) == 12);

// A position and a heading; only the position is read.
struct CSimpleTransform {
    RwV3d m_vPosn;
    float m_fHeading;
};
static_assert(sizeof(CSimpleTransform) == 16);

// One slot of the host's pickup table; fields are read through host_records.h.
struct CPickup {
    unsigned char bytes[36];
};
static_assert(sizeof(CPickup) == 36 && alignof(CPickup) == 1);

// Host records the plug-in only points at or reads through accessors.
struct CEntity;
struct CPed;
struct RwTexture;
struct CCamera;
struct CBaseModelInfo;
