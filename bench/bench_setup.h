// The one world and host that every benchmark of this program shares.
#pragma once

#include "bench_world.h"

// The world, installed with counting host services; built on first use.
BenchWorld& SharedWorld();
