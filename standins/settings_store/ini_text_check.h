// Whether a configuration file's text can be read and later saved without losing any of
// it: SimpleIni reads bytes as UTF-8 up to the first NUL, and an unclosed section header
// takes the next line into the section's name, which a save then writes as a new section.
#pragma once

#include "settings_store.h"

#include <optional>
#include <string>

namespace zarn_loader {

struct TextRefusal {
    std::string reason;  // for a user to read: "line 3 holds a NUL byte"
    std::string remedy;  // what the user can do: "save it as UTF-8"
    ForeignEncoding encoding = ForeignEncoding::kNone;  // set when the encoding alone is wrong
};

// Why the text is not taken; nothing when it is UTF-8 (a UTF-8 byte-order mark and CRLF
// line ends included) and every section header closes on its own line.
std::optional<TextRefusal> WhyNotAnIniText(const std::string& text);

}  // namespace zarn_loader
