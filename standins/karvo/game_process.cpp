// The game's per-frame update, which plug-ins hook through the stand-in loader.
#include "host_exports.h"

#include "call_log.h"

// Clang's -fsanitize=function lays its signature, data, over the entry's first bytes behind
// a jump, and no loader can relocate data: the game's own build has no such thing.
#if defined(__clang__)
#define KARVO_NO_ENTRY_SIGNATURE __attribute__((no_sanitize("function")))
#else
#define KARVO_NO_ENTRY_SIGNATURE
#endif

KARVO_NO_ENTRY_SIGNATURE void CGame::Process() {
    karvo::BeginFrame();
    karvo::RecordCall(karvo::GameProcessCall{});
}
