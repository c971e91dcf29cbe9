// The player's file as the settings check takes it: through the stand-in loader's own
// reader, so that the check takes exactly what the loader would, and decoded to UTF-8
// when the loader refuses it for its encoding alone.
#pragma once

#include "zarn_loader.h"

#include <optional>
#include <string>

namespace sim {

// The loader ignores the player's file whole; the plug-in runs on its defaults.
struct IgnoredFile {
    std::string reason;  // the loader's own words
    std::string remedy;
    // Refused for its encoding alone: the rows show the file decoded, as it reads once saved
    // as UTF-8. kNone: the rows are the defaults the plug-in runs on.
    zarn_loader::ForeignEncoding decodedFrom = zarn_loader::ForeignEncoding::kNone;

    bool Decoded() const { return decodedFrom != zarn_loader::ForeignEncoding::kNone; }
};

struct CheckInput {
    std::string error;  // non-empty: it cannot be checked (missing, not a regular file)
    std::optional<IgnoredFile> ignored;
    // What the plug-in starts over: the player's bytes, or the decoded text. Null: a folder
    // stands in the copy's place, which the loader refuses as it refused the player's file
    // (a file over 1 MiB has no bytes to copy).
    std::optional<std::string> copyText;
    std::string lintText;  // what the file's lines are read from
};

// Never blocks and never reads more than the loader would.
CheckInput ReadCheckInput(const std::string& file);

}  // namespace sim
