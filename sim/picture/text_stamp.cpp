/*
 * Draws text as filled rectangles, measures it and breaks it into lines. The stb font turns a
 * string into quads in its own units, which StampText scales, rounds and fills. TextWidth asks the
 * same font, and WrapText measures with TextWidth, so lines are broken by the width they are drawn
 * with.
 */
#include "text_stamp.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wconversion"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <vector>

namespace sim {
namespace {

// x, y, z and a colour for each of a quad's four corners.
struct FontVertex {
    float x;
    float y;
    float z;
    unsigned char colour[4];
};
// The font writes 16-byte vertices into a raw buffer, and the struct must match them to be read
// back.
static_assert(sizeof(FontVertex) == 16);

constexpr std::size_t kVertexBytesPerCharacter = 300;  // the header expects ~270

}  // namespace

void StampText(Canvas& canvas, int left, int top, const std::string& text, Colour colour,
               int scale) {
    // The font takes a non-const pointer and stops at the null character, hence a writable,
    // terminated copy.
    std::vector<char> mutableText(text.begin(), text.end());
    mutableText.push_back('\0');
    // The extra character keeps the buffer from being empty for an empty text. Ten characters give
    // 11 * 300 / 16 = 206 vertices.
    std::vector<FontVertex> vertices((text.size() + 1) * kVertexBytesPerCharacter /
                                     sizeof(FontVertex));
    const int quads = stb_easy_font_print(0.0f, 0.0f, mutableText.data(), nullptr, vertices.data(),
                                          static_cast<int>(vertices.size() * sizeof(FontVertex)));
    for (int quad = 0; quad < quads; ++quad) {
        const FontVertex* corner = &vertices[static_cast<std::size_t>(quad) * 4];
        // Taking the smallest and largest coordinates makes the order of the corners irrelevant.
        float minX = corner[0].x, maxX = corner[0].x, minY = corner[0].y, maxY = corner[0].y;
        for (int i = 1; i < 4; ++i) {
            minX = std::min(minX, corner[i].x);
            maxX = std::max(maxX, corner[i].x);
            minY = std::min(minY, corner[i].y);
            maxY = std::max(maxY, corner[i].y);
        }
        // Scales before rounding. Quads that share an edge round it alike, so no gap opens between
        // them.
        const auto at = [scale](float value, int origin) {
            return origin + static_cast<int>(std::lround(value * static_cast<float>(scale)));
        };
        canvas.FillRectangle(at(minX, left), at(minY, top), at(maxX, left), at(maxY, top), colour);
    }
}

int TextWidth(const std::string& text, int scale) {
    std::vector<char> mutableText(text.begin(), text.end());
    mutableText.push_back('\0');
    return stb_easy_font_width(mutableText.data()) * scale;
}

std::vector<std::string> WrapText(const std::string& text, int maxWidth, int scale) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        // For the last word find returns npos, which is capped to the text's size; `at` then
        // passes the end and the loop stops.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        const std::string longer = line.empty() ? word : line + " " + word;
        // A word joins the line as long as the joined text fits. An empty line takes its word
        // unmeasured, so an overlong word gets a line of its own and no empty line is pushed
        // before it.
        if (!line.empty() && TextWidth(longer, scale) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        at = end + 1;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace sim
