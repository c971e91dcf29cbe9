/*
 * Edits and reads INI text for the simulator's tests, and works out where the built-in world's
 * pickups fall in a picture. The INI functions work on strings alone, so a test reads the file,
 * changes the text and writes it back itself. The picture functions rebuild the layout from the
 * default world and legend rather than reading it from the picture.
 */
#include "sim_fixture.h"

#include "ini_entries.h"

#include <cmath>
#include <sstream>

namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    // Blank text has no first character to keep, and substr would throw on npos.
    if (first == std::string::npos) {
        return "";
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string InTestFolder(std::string text, const std::string& folder) {
    for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
        text.replace(at, 1, folder);
        // Steps past the inserted path, so an "@" in the folder's own name is not replaced in
        // turn, which would never end.
        at += folder.size();
    }
    return text;
}

IniValues ParseIni(const std::string& text) {
    IniValues values;
    for (const IniEntry& entry : IniEntries(text)) {
        // A section that appears twice is merged into one, and the last of several equal keys
        // wins.
        values[entry.section][entry.key] = entry.value;
    }
    return values;
}

std::string WithIniValue(const std::string& text, const std::string& section,
                         const std::string& key, const std::string& value) {
    std::istringstream lines(text);
    std::ostringstream result;
    std::string line;
    std::string current;
    bool replaced = false;
    while (std::getline(lines, line)) {
        // Trimming is for matching only: it drops the "\r" of a CRLF line, while a line that is
        // kept goes out as it was read.
        const std::string trimmed = Trimmed(line);
        if (!trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']') {
            current = trimmed.substr(1, trimmed.size() - 2);
        }
        const auto equals = trimmed.find('=');
        // Only the first match is replaced. With section Colors and key Shotgun, "Shotgun=1 2 3"
        // under [Colors] matches, but the same line under [Colours] does not.
        if (!replaced && current == section && equals != std::string::npos &&
            Trimmed(trimmed.substr(0, equals)) == key) {
            result << key << " = " << value << "\n";
            replaced = true;
            continue;
        }
        result << line << "\n";
    }
    if (!replaced) {
        // The header is written again even if the section exists further up; ParseIni joins the
        // two.
        result << "[" << section << "]\n" << key << " = " << value << "\n";
    }
    return result.str();
}

const std::vector<sim::LegendEntry>& DefaultLegend() {
    static const std::vector<sim::LegendEntry> legend = {
        {"Default", "DF"}, {"Melee", "ME"},      {"Throwable", "TH"},    {"Handgun", "HG"},
        {"Shotgun", "SG"}, {"Submachine", "SM"}, {"Assault", "AS"},      {"Sniper", "SN"},
        {"Heavy", "HV"},   {"Misc", "MI"},       {"Health", "HE"},       {"Armour", "AR"},
        {"Gift", "GI"},    {"Special1", "S1"},   {"PropertySale", "PS"}, {"PropertyLocked", "PL"},
        {"Yellow", "YE"},  {"money", "$"},       {"collectibles", "C"},
    };
    return legend;
}

sim::PictureLayout DefaultPictureLayout(int panels, int panelSize) {
    sim::PictureLayout layout =
        sim::LayoutFor(sim::SceneOf(sim::DefaultWorld()), panels, panelSize, DefaultLegend());
    return layout;
}

Rgb PixelAtPickup(const PngPicture& picture, int panel, const sim::WorldPickup& pickup) {
    // Holds only for a picture drawn with the default panel count and size.
    const sim::Pixel at =
        DefaultPictureLayout().PixelOf(panel, sim::DefaultWorld().camera, pickup.x, pickup.y);
    return picture.At(at.x, at.y);
}

bool IsSkippedSlot(const sim::WorldPickup& pickup) {
    return pickup.condition == sim::Condition::kCollected ||
           pickup.condition == sim::Condition::kHidden ||
           pickup.condition == sim::Condition::kRemoved;
}
