// Text in a picture, drawn with the stb easy-font quads.
#pragma once

#include "canvas.h"

#include <string>
#include <vector>

namespace sim {

// The font's own size, in its pixels: a capital's height, and a line's with descenders and
// the space under them.
inline constexpr int kFontCapitalHeight = 7;
inline constexpr int kFontLineHeight = 12;

// `scale` times the font's own size; (left, top) is the top-left corner of the text.
void StampText(Canvas& canvas, int left, int top, const std::string& text, Colour colour,
               int scale);

// How wide the text is drawn, in pixels.
int TextWidth(const std::string& text, int scale);

// The text in lines no wider than maxWidth, broken between words (a word wider than that
// stands on its own line).
std::vector<std::string> WrapText(const std::string& text, int maxWidth, int scale);

}  // namespace sim
