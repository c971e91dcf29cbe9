// Room for an object that is built in place and never destroyed: no exit-time destructor
// is registered for it, so it outlives every frame the game's update thread may still run
// while the process ends.
#pragma once

template <typename T>
struct alignas(T) NeverDestroyed {
    unsigned char bytes[sizeof(T)];
};
