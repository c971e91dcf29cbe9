// The loader's main service as Orvalis holds it. Exported: other plug-ins may use it.
#pragma once

#include <orvalis/export.h>
#include <orvalis/zarn_services.h>

// Fetched once while the library loads (library_init.cpp); null without a loader.
ORVALIS_EXPORT extern zarn_services::IZarn* zarn;
