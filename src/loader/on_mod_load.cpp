#include <orvalis/entry_points.h>

void OnModLoad() {}
