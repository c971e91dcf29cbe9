// IZarn: reaches and hooks the libraries loaded into the process.
#pragma once

#include "loader/zarn_interface.h"

namespace zarn_loader {

IZarn& ZarnService();

}  // namespace zarn_loader
