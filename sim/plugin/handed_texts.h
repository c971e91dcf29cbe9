// The texts the stand-in loader handed the plug-in for each section and key as it
// started: what the plug-in read, before it wrote any default back.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace sim {

using HandedTexts = std::map<std::pair<std::string, std::string>, std::string>;

// From the loader's journal of configuration calls; an empty text is an absent key.
HandedTexts TextsHandedOut();

}  // namespace sim
