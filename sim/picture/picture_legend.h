// The picture's key from the plug-in's own tables: the colour categories of the pickups in
// the world, by the colour map as the plug-in holds it after reading its settings, then
// money and collectibles, each marked off when the settings switch it off.
#pragma once

#include "picture_key.h"
#include "plugin_glow_state.h"
#include "scene.h"

namespace sim {

// Categories in the order of the plug-in's headers; null glow state: no key at all.
PictureKey PictureKeyOf(const PluginGlowState* glow, const Scene& world);

}  // namespace sim
