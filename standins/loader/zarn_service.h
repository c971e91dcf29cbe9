// IZarn: reaches and hooks the libraries loaded into the process.
#pragma once

#include "service_tables.h"

namespace zarn_loader {

IZarn& ZarnService();

}  // namespace zarn_loader
