// A player's text as every output shows it: control characters and terminal escape
// sequences escaped, so a value can neither clear the screen nor break a log line.
#pragma once

#include <string>
#include <string_view>

namespace setting_texts {

// Tab, carriage return and line feed as \t, \r and \n; other C0 and C1 controls, DEL and
// bytes that are not UTF-8 as \xNN; everything else as it is.
std::string Printable(std::string_view text);

// Printable, in double quotes; in single quotes when it holds a double quote itself.
std::string Quoted(std::string_view text);

}  // namespace setting_texts
