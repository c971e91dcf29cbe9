// How a text that is not in an accepted form could be written instead, where its intent
// can be seen: "255,0,0", "#FF0000" or "red" as "255 0 0", "true" as "1", "0,5" as "0.5",
// and any of them in quotes without the quotes.
#pragma once

#include <optional>
#include <string>

namespace setting_texts {

std::optional<std::string> ColourRewrite(const std::string& text);
std::optional<std::string> SwitchRewrite(const std::string& text);
std::optional<std::string> ScaleRewrite(const std::string& text);
std::optional<std::string> WholeRewrite(const std::string& text);

}  // namespace setting_texts
