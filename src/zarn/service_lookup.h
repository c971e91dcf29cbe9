// Fetching the mod loader's services from the already loaded loader. Each gives null, and
// never crashes, when the loader library, its GetInterface or the service is missing.
#pragma once

#include <orvalis/zarn_services.h>

zarn_services::IZarn* FetchMainService();
zarn_services::IZarnConfig* FetchConfigService();
