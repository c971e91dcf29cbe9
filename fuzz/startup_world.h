// The stand-in game's world for the start-up fuzz target: a pickup of every colour
// category, money, a collectible and centred-only icons, near and far, with and without
// a matrix or a model box, and slots the glow must pass over.
#pragma once

namespace fuzz {

// Builds on the world as the stand-in game starts it.
void BuildStartupWorld();

}  // namespace fuzz
