// SimpleIni keeps each comment with the entry that follows it and drops the comments
// after the last entry; these helpers carry that closing block over a save.
#pragma once

#include <string>

namespace zarn_loader {

// The comment lines (with any blank lines among them) that end the text; "" when none.
std::string TrailingComments(const std::string& text);

// The saved text with the block put back at its end.
std::string WithTrailingComments(std::string saved, const std::string& comments);

}  // namespace zarn_loader
