// The game's per-frame update. Its entry begins with a pad of no-ops that the stand-in
// loader's HookFunction overwrites with a jump, so that a hook on it is real.
#include "host_exports.h"

#include "call_log.h"

#include "zarn_hookable.h"

ZARN_HOOKABLE void CGame::Process() {
    karvo::BeginFrame();
    karvo::RecordCall(karvo::GameProcessCall{});
}
