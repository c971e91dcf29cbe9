#include <orvalis/entry_points.h>

void HookOf_ProcessGame() {}
void DoPickupGlowing(CPickup*) {}
