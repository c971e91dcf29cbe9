#include "sim_fixture.h"

#include "ini_entries.h"

#include <cmath>
#include <sstream>

namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

IniValues ParseIni(const std::string& text) {
    IniValues values;
    for (const IniEntry& entry : IniEntries(text)) {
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
        const std::string trimmed = Trimmed(line);
        if (!trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']') {
            current = trimmed.substr(1, trimmed.size() - 2);
        }
        const auto equals = trimmed.find('=');
        if (!replaced && current == section && equals != std::string::npos &&
            Trimmed(trimmed.substr(0, equals)) == key) {
            result << key << " = " << value << "\n";
            replaced = true;
            continue;
        }
        result << line << "\n";
    }
    if (!replaced) {
        result << "[" << section << "]\n" << key << " = " << value << "\n";
    }
    return result.str();
}

Rgb PixelAtPickup(const PngPicture& picture, int panel, const sim::WorldPickup& pickup) {
    const sim::World& world = sim::DefaultWorld();
    const sim::PictureLayout layout{kDefaultPanels, kDefaultPanelSize};
    const sim::PixelPoint at = layout.InPicture(panel, world.camera, pickup.x, pickup.y);
    return picture.At(static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y)));
}

bool IsSkippedSlot(const sim::WorldPickup& pickup) {
    return pickup.condition == sim::Condition::kCollected ||
           pickup.condition == sim::Condition::kHidden ||
           pickup.condition == sim::Condition::kRemoved;
}
