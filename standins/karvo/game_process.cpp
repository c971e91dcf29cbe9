// The game's per-frame update, which plug-ins hook through the stand-in loader.
#include "host_exports.h"

#include "call_log.h"

void CGame::Process() {
    karvo::BeginFrame();
    karvo::RecordCall(karvo::GameProcessCall{});
}
