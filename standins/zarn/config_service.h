// IZarnConfig: configurations kept as INI files, one per name.
#pragma once

#include "loader/zarn_interface.h"

namespace zarn_loader {

IZarnConfig& ConfigService();

}  // namespace zarn_loader
