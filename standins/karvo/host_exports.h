// The game's own symbols, declared from the plug-in's declarations so that both sides
// mangle alike. Include this first: the visibility push must see the first inclusion.
#pragma once

#pragma GCC visibility push(default)
#include "host/host_functions.h"

#include "karvo_records.h"

#include <cstdint>

struct CTimer {
    static std::uint32_t m_snTimeInMilliseconds;
};

struct CCutsceneMgr {
    static std::uint8_t ms_running;
};

extern karvo::Camera TheCamera;
extern RwTexture* gpShadowExplosionTex;

FindPlayerPedFn FindPlayerPed;
TransformPointFn TransformPoint;
#pragma GCC visibility pop
