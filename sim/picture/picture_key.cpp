/*
 * Supplies the words of the picture's key and sizes the layout to fit them. TagOf looks a name up
 * in a fixed table, LegendText joins tag and name into the line that is shown, and LayoutFor
 * measures those same lines so that the legend columns are wide enough for the longest.
 */
#include "picture_key.h"

#include "scene.h"
#include "text_stamp.h"

#include <algorithm>
#include <map>

namespace sim {
namespace {

const std::map<std::string, std::string> kTags = {
    {"Default", "DF"},      {"Melee", "ME"},          {"Throwable", "TH"},
    {"Handgun", "HG"},      {"Shotgun", "SG"},        {"Submachine", "SM"},
    {"Assault", "AS"},      {"Sniper", "SN"},         {"Heavy", "HV"},
    {"Misc", "MI"},         {"Health", "HE"},         {"Armour", "AR"},
    {"Gift", "GI"},         {"Special1", "S1"},       {"Special2", "S2"},
    {"PropertySale", "PS"}, {"PropertyLocked", "PL"}, {"Yellow", "YE"},
    {"Purple", "PU"},       {kMoneyEntry, "$"},       {kCollectiblesEntry, "C"},
};
constexpr const char* kUnknownTag = "?";

}  // namespace

std::string TagOf(const std::string& name) {
    const auto found = kTags.find(name);
    return found != kTags.end() ? found->second : kUnknownTag;
}

// A switched-off money entry, for example, reads "$ money off".
std::string LegendText(const LegendEntry& entry) {
    return entry.tag + " " + entry.name + (entry.off ? " off" : "");
}

PictureLayout LayoutFor(const Scene& scene, int panels, int panelSize,
                        const std::vector<LegendEntry>& legend) {
    PictureLayout layout{panels, panelSize, static_cast<int>(legend.size())};
    layout.frame = PictureLayout::FrameOf(scene);
    for (const LegendEntry& entry : legend) {
        // TextScale depends on the panel size alone, so it can be asked while the layout is still
        // being filled in. Measuring the full text leaves room for " off" too.
        layout.legendNameWidth =
            std::max(layout.legendNameWidth, TextWidth(LegendText(entry), layout.TextScale()));
    }
    return layout;
}

}  // namespace sim
