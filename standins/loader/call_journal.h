// The one journal of both services: every call the plug-in makes into IZarn or
// IZarnConfig, in the order it made them.
#pragma once

#include "loader_test_controls.h"

namespace zarn_loader {

void AddToJournal(ConfigCall call);
void AddToJournal(ZarnCall call);

}  // namespace zarn_loader
