#include "host_exports.h"

#include "karvo_world.h"

namespace karvo {

void RunFrame() {
    // Through a pointer the compiler cannot see through: the patched entry must run.
    GameProcessFn* volatile entry = &CGame::Process;
    entry();
}

}  // namespace karvo
