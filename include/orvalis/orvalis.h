// Everything Orvalis exports for other plug-ins, in one include. Names, layouts and
// meanings stay as they are within a major version (ModInfo::nMajor of *modinfo).
#pragma once

#include <orvalis/abi_guard.h>
#include <orvalis/colour.h>
#include <orvalis/colour_text.h>
#include <orvalis/config.h>
#include <orvalis/entry_points.h>
#include <orvalis/export.h>
#include <orvalis/logger.h>
#include <orvalis/mod_info.h>
#include <orvalis/settings.h>
#include <orvalis/settings_table.h>
#include <orvalis/version.h>
