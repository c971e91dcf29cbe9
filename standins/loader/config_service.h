// IZarnConfig: configurations kept as INI files, one per name.
#pragma once

#include "service_tables.h"

namespace zarn_loader {

IZarnConfig& ConfigService();

}  // namespace zarn_loader
