// Text in a picture, drawn with the stb easy-font quads.
#pragma once

#include "canvas.h"

#include <string>

namespace sim {

// `scale` times the font's own size (a capital is 7 of its pixels high); (left, top) is
// the top-left corner of the text.
void StampText(Canvas& canvas, int left, int top, const std::string& text, Colour colour,
               int scale);

}  // namespace sim
