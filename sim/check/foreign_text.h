// A settings file saved in UTF-16 or UTF-32, decoded to UTF-8, so that the check can show
// the file's other mistakes in the same round as its encoding.
#pragma once

#include "zarn_loader.h"

#include <optional>
#include <string>

namespace sim {

// The text without its byte-order mark, as UTF-8; null when it does not decode (an odd
// length, a lone surrogate, a code point past U+10FFFF).
std::optional<std::string> DecodedAsUtf8(const std::string& bytes,
                                         zarn_loader::ForeignEncoding encoding);

}  // namespace sim
