// What the picture names: a legend entry for each colour category the panels show, then
// money and collectibles, and the short tag that each of their pickups carries.
#pragma once

#include "picture_layout.h"

#include <string>
#include <vector>

namespace sim {

struct Scene;

inline constexpr const char* kMoneyEntry = "money";
inline constexpr const char* kCollectiblesEntry = "collectibles";

struct LegendEntry {
    std::string name;
    std::string tag;
    bool off = false;  // the settings switch it off: it glows nowhere
};

// The legend entries, and for each of the scene's pickups its entry's index, or kUntagged.
struct PictureKey {
    static constexpr int kUntagged = -1;

    std::vector<LegendEntry> legend;
    std::vector<int> entryOfPickup;
};

// Two capitals for a category (three characters at most for any name), "$" for money,
// "C" for collectibles, "?" for a colour that is no category of Orvalis.
std::string TagOf(const std::string& name);

// As the legend writes it: the tag, the name, and "off" when it is switched off.
std::string LegendText(const LegendEntry& entry);

PictureLayout LayoutFor(const Scene& scene, int panels, int panelSize,
                        const std::vector<LegendEntry>& legend);

}  // namespace sim
