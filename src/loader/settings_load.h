#pragma once

#include <orvalis/config.h>

// Replaces the compiled-in settings and colours with the store's values, in the order
// that a first start writes the keys; missing keys get the current value written back.
void LoadSettings(Config& store);
