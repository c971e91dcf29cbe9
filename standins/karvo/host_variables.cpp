// The game's exported variables; the control interface sets them.
#include "host_exports.h"

std::uint32_t CTimer::m_snTimeInMilliseconds = 0;
std::uint8_t CCutsceneMgr::ms_running = 0;
karvo::Camera TheCamera = {};
RwTexture* gpShadowExplosionTex = nullptr;
