// The loader's two services, had from libZarn.so's GetInterface by key; null when the
// loader or the service cannot be had.
#pragma once

#include <orvalis/zarn_services.h>

namespace report {

zarn_services::IZarn* MainService();
zarn_services::IZarnConfig* ConfigService();

}  // namespace report
